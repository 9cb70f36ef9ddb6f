// The program itself, run headless under scripts: whole flows from a fresh data folder, and what
// a script that can't run says and returns.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Script.h"
#include "world/records/DataLibrary.h"

namespace fs = std::filesystem;

namespace {

// What one run of the program left behind. A status of -1 means that it could not be started or
// did not exit by itself, for example because a signal ended it.
struct RunResult {
    int status = -1;
    std::string output;
    nlohmann::json report;  // null when none was written
};

// Runs the built program as a separate process in a folder of the test's own. The data folder
// stays between calls of Lyren within a test, so a second call acts as a later start of the game
// by the same player; a test that wants a new player removes it first.
struct ScriptedRun : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::path(testing::TempDir()) /
              ("scripted-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }

    // Runs the game headless in `dir` on its data folder, with `args` after the usual ones.
    RunResult Lyren(const std::string& args) {
        // A run that stops early writes no report, and the one from the run before would otherwise
        // be taken for its own.
        fs::remove(dir / "report.json");
        // The run starts inside the test's folder, so the relative names for data, report and
        // pictures end up there. The folder and the program are in single quotes to survive
        // spaces; args is pasted in as it is, so callers quote their own paths.
        std::string cmd = "cd '" + dir.string() +
                          "' && '" LYREN_BINARY
                          "' --headless --data-dir data --report report.json " +
                          args + " 2>&1";
        RunResult r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
        // The output has been read to its end by now, so the program can't be stuck on a full pipe
        // while pclose waits for it. The result is a wait status, not the exit code: an exit with
        // 3 arrives as 768 on Linux and has to be unpacked.
        int raw = pclose(p);
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(dir / "report.json");
        // With exceptions off, a damaged report becomes a discarded value, which is neither null
        // nor an object, so the tests' is_object checks catch it.
        if (in) r.report = nlohmann::json::parse(in, nullptr, false);
        return r;
    }
    // Writes a script into the test's folder and returns its path for the command line. A name
    // used twice is overwritten, which lets a loop reuse s.txt.
    std::string Script(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    static std::string Flow(const char* name) {
        return std::string(LYREN_TEST_SOURCE) + "/flows/" + name;
    }
};

}  // namespace

// Three starts on one data folder: through the menus to the first world, two jumps in it, then a
// short start that may only read back what the second one saved.
TEST_F(ScriptedRun, AFreshPlayerReachesTheFirstWorldThroughTheMenusAndItsJumpsAreKept) {
    RunResult first = Lyren("--script '" + Flow("new_player.txt") + "'");
    // Zero says more than that the program ended: a label that isn't found or a scene that doesn't
    // open in time ends a script with 3.
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(first.report.is_object()) << first.output;
    // The library is read in the test as well, so the expected world follows the assets instead of
    // being written down here.
    const Lyren::DataLibrary lib = Lyren::DataLibrary::LoadFromAssets();
    ASSERT_FALSE(lib.worlds.empty());
    EXPECT_EQ(first.report["scene"], "Game");
    EXPECT_EQ(first.report["world"]["id"], lib.worlds.front().GUID);
    EXPECT_EQ(first.report["screenIndex"], 0);
    EXPECT_EQ(first.report["playedTutorial"], true);
    EXPECT_EQ(first.report["jumps"], 0);
    // file_size throws for a file that doesn't exist, so a picture never taken fails the test just
    // as an empty one does.
    for (const char* shot : {"1-tutorial.png", "2-title.png", "3-worlds.png", "4-game.png"})
        EXPECT_GT(fs::file_size(dir / shot), 0u) << shot;

    // Opening the game scene directly passes over the menus; the world to play comes from the save
    // of the first run.
    RunResult jumps = Lyren("--scene game --script '" + Flow("two_jumps.txt") + "'");
    ASSERT_EQ(jumps.status, 0) << jumps.output;
    EXPECT_EQ(jumps.report["jumps"], 2);
    // She has to be at rest for the comparison below: a place in mid-air would not be where a
    // later start puts her.
    EXPECT_EQ(jumps.report["archer"]["inFlight"], false);

    // A later start reads them back from the save, with the archer where she landed.
    RunResult again = Lyren("--scene game --frames 2");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.report["jumps"], 2);
    EXPECT_EQ(again.report["world"]["id"], lib.worlds.front().GUID);
    // Within 0.02 on each axis: 1.50 against 1.51 passes, against 1.53 it doesn't.
    EXPECT_NEAR(again.report["archer"]["x"].get<float>(), jumps.report["archer"]["x"].get<float>(),
                0.02f);
    EXPECT_NEAR(again.report["archer"]["y"].get<float>(), jumps.report["archer"]["y"].get<float>(),
                0.02f);
}

// The first start is led through the tutorial by a script. The second names no scene, since the
// choice made by a plain start is what is being tested.
TEST_F(ScriptedRun, AFreshPlayerPlaysTheStoryTutorialThroughToTheTitleAndIsNotSentBack) {
    RunResult first = Lyren("--script '" + Flow("tutorial.txt") + "'");
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(first.report.is_object()) << first.output;
    EXPECT_EQ(first.report["scene"], "Title");
    EXPECT_EQ(first.report["playedTutorial"], true);
    for (const char* shot : {"1-landed.png", "2-guided-jump.png", "5-front-flock.png",
                             "6-front-archer.png", "7-flock.png", "10-title.png"})
        EXPECT_GT(fs::file_size(dir / shot), 0u) << shot;

    // Thirty frames without a script: a player still counted as new would be in the tutorial by
    // then, as the next test shows.
    RunResult again = Lyren("--frames 30");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.report["scene"], "Title");
}

// Both starts share the data folder, so the second sees whatever the first saved. 400 frames
// without input leave the tutorial unfinished, and reaching it must not be recorded as having
// played it.
TEST_F(ScriptedRun, APlayerWhoQuitsMidTutorialStartsItAgain) {
    RunResult first = Lyren("--frames 400");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(first.report["scene"], "Tutorial");
    EXPECT_EQ(first.report["playedTutorial"], false);

    RunResult again = Lyren("--frames 30");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.report["scene"], "Tutorial");
    EXPECT_EQ(again.report["playedTutorial"], false);
}

// Asking for the title by name keeps the fresh player out of the tutorial. The first run picks a
// world and jumps once; the second goes through the world cards again and must find that climb as
// it was left.
TEST_F(ScriptedRun, APlayerPastTheTutorialPicksAWorldOnItsCardAndClimbsAndLaterContinuesIt) {
    const Lyren::DataLibrary lib = Lyren::DataLibrary::LoadFromAssets();
    ASSERT_FALSE(lib.worlds.empty());
    RunResult r = Lyren("--scene title --script '" + Flow("choose_world.txt") + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.report["scene"], "Game");
    EXPECT_EQ(r.report["world"]["id"], lib.worlds.front().GUID);
    EXPECT_EQ(r.report["jumps"], 1);
    EXPECT_EQ(r.report["archer"]["inFlight"], false);
    for (const char* shot : {"choose-1-title.png", "choose-2-worlds.png", "choose-3-jumped.png"})
        EXPECT_GT(fs::file_size(dir / shot), 0u) << shot;

    // Back at the selection, the card of the world being climbed is centred and continues it.
    RunResult again = Lyren("--scene worlds --script '" +
                            Script("s.txt", "wait 40\ntap " + lib.worlds.front().world->name +
                                                "\nuntil-scene game 120\nwait 2\n") +
                            "'");
    // The script taps the world's name as the library gives it, so status 0 also means that the
    // card was there and opened the game within 120 frames.
    ASSERT_EQ(again.status, 0) << again.output;
    // Still one jump and the same height: choosing the card of a world in progress must not start
    // the climb over.
    EXPECT_EQ(again.report["jumps"], 1);
    EXPECT_NEAR(again.report["archer"]["y"].get<float>(), r.report["archer"]["y"].get<float>(),
                0.02f);
}

// Two kinds of failure are kept apart. Status 2 is a script refused while it is read, with nothing
// played and no report; status 3 is one that failed while playing, with a report of the scene it
// had reached.
TEST_F(ScriptedRun, ScriptsThatCannotRunSayWhyWithTheirExitStatus) {
    struct Case {
        const char* name;
        const char* script;
        int status;
        std::vector<const char*> said;
        const char* reportScene;  // null: the run stopped before anything ran, no report
        // Joined directly to "--script", so a value here has to end in a space.
        const char* args = "";
    } cases[] = {
        {"bad number", "# first\nwait 2\nwait soon\n", 2, {"line 3", "wait soon"}, nullptr},
        {"unknown command",
         "\njump 1 2\n",
         2,
         {"line 2", "unknown command 'jump'", "jump 1 2"},
         nullptr},
        {"point off the picture", "press 200 10\n", 2, {"line 1", "press 200 10"}, nullptr},
        {"unknown scene", "expect-scene moon\n", 2, {"line 1", "no scene called 'moon'"}, nullptr},
        {"absent label",
         "wait 2\ntap Nowhere\n",
         3,
         {"line 2", "\"Nowhere\"", "\"Worlds\""},
         "Title",
         "--scene title "},
        {"expectation",
         "wait 1\nexpect-scene game\n",
         3,
         {"line 2", "expected scene Game", "Tutorial"},
         "Tutorial"},
        {"scene never opens",
         "until-scene editor 5\n",
         3,
         {"line 1", "within 5 frames"},
         "Tutorial"},
        {"no archer", "until-landed 3\n", 3, {"line 1", "no archer"}, "Title", "--scene title "},
        {"self-play without frames", "autoplay\n", 2, {"line 1", "autoplay takes"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts as a new player. That is why the cases that ask for no scene are found
        // in the tutorial.
        fs::remove_all(dir / "data");
        RunResult r = Lyren(std::string(c.args) + "--script '" + Script("s.txt", c.script) + "'");
        EXPECT_EQ(r.status, c.status) << r.output;
        for (const char* s : c.said)
            EXPECT_NE(r.output.find(s), std::string::npos) << s << " in:\n" << r.output;
        if (c.reportScene)
            EXPECT_EQ(r.report.value("scene", ""), c.reportScene) << r.output;
        else
            EXPECT_TRUE(r.report.is_null()) << "nothing may run before the script is read whole";
    }
}

// Asking for a scene passes over the tutorial without marking it as played. The second start uses
// the same data folder but names no scene, and so must still be sent there.
TEST_F(ScriptedRun, ASceneAskedForByNameOpensOnAFirstStart) {
    RunResult r =
        Lyren("--scene game --script '" + Script("s.txt", "wait 3\nexpect-scene game\n") + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.report["playedTutorial"], false)
        << "the tutorial is still waiting for a normal start";
    RunResult normal =
        Lyren("--script '" + Script("s.txt", "wait 3\nexpect-scene tutorial\n") + "'");
    EXPECT_EQ(normal.status, 0) << normal.output;
}

TEST(ScriptParse, ReadsEveryCommandAndSkipsCommentsAndBlankLines) {
    using K = Lyren::ScriptCommand::Kind;
    // Adjacent literals are joined, so "Play " and "Again" are one label on one line of the
    // script. The text holds eleven commands after a comment and a blank line.
    auto s = Lyren::ParseScript(
        "# a comment\n\nwait 3\npress 1.5 2\nmove 3 4\nrelease 5 6\ndrag 10 20 30 40 8\ntap Play "
        "Again\nkey F11\n"
        "screenshot out/a b.png\nexpect-scene worlds\nuntil-scene game 90\nuntil-landed 600\n");
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.commands.size(), 11u);
    EXPECT_EQ(s.commands[0].kind, K::Wait);
    EXPECT_EQ(s.commands[0].line, 3);
    EXPECT_EQ(s.commands[1].a, eng::Vec2(1.5f, 2));
    // A drag keeps its start in a and its end in b; the fifth number, 8, is how many frames it
    // takes.
    EXPECT_EQ(s.commands[4].b, eng::Vec2(30, 40));
    EXPECT_EQ(s.commands[4].frames, 8);
    // The label runs to the end of the line, spaces included, and needs no quotes.
    EXPECT_EQ(s.commands[5].arg, "Play Again");
    EXPECT_EQ(s.commands[6].key, eng::Key::F11);
    EXPECT_EQ(s.commands[7].arg, "out/a b.png");
    // The parser has already turned the command-line name "worlds" into the scene's own name,
    // which is what a running scene is compared with.
    EXPECT_EQ(s.commands[8].arg, "WorldSelect");
    EXPECT_EQ(s.commands[9].frames, 90);
    EXPECT_EQ(s.commands[10].kind, K::UntilLanded);
}

// The first run finds a trinket and a dye and uses the dye; the second starts on the same data
// folder and must show the same cloak and trinket.
TEST_F(ScriptedRun, FoundItemsAreAnnouncedCountedAndADyeUsedFromTheInventoryStaysOn) {
    RunResult found = Lyren("--scene practice --script '" + Flow("items_and_dye.txt") + "'");
    ASSERT_EQ(found.status, 0) << found.output;
    ASSERT_TRUE(found.report.is_object()) << found.output;
    EXPECT_EQ(found.report["inventory"]["Trinket"], 1);
    // The report has to list the dye even with none left: a missing entry would read as null,
    // which doesn't equal 0.
    EXPECT_EQ(found.report["inventory"]["Blue Dye"], 0) << "the dye was used";
    EXPECT_EQ(found.report["cloakColour"], "blue");
    for (const char* shot :
         {"1-trinket.png", "2-dye-found.png", "3-inventory.png", "4-blue-cloak.png"})
        EXPECT_GT(fs::file_size(dir / shot), 0u) << shot;

    RunResult again = Lyren("--scene practice --script '" + Flow("cloak_kept.txt") + "'");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.report["cloakColour"], "blue");
    EXPECT_EQ(again.report["inventory"]["Trinket"], 1);
    EXPECT_GT(fs::file_size(dir / "5-after-restart.png"), 0u);
}

// First a whole run shows that the rescue is counted and logged. Then the same jump is played in a
// process that is killed at the announcement, and a third start must still find the creature in
// the save.
TEST_F(ScriptedRun, ARescueIsAnnouncedAndStaysSavedWhenTheGameIsKilledRightAfter) {
    const std::string world = "--world '" + Flow("rescue.world") + "'";
    RunResult rescue = Lyren(world + " --script '" + Flow("rescue.txt") + "'");
    ASSERT_EQ(rescue.status, 0) << rescue.output;
    // The id of the world in rescue.world, under which the report counts its saved creatures.
    const std::string id = "7c1f6f0e-2d7b-4f43-9a55-0b3f6c2e9a17";
    EXPECT_EQ(rescue.report["creaturesSaved"][id], 1) << rescue.output;
    EXPECT_EQ(rescue.report["archer"]["inFlight"], false);
    // The second half waits for this very text, so its wording is checked here in a run that ends
    // by itself.
    EXPECT_NE(rescue.output.find("Analytics Creature Saved"), std::string::npos);
    for (const char* shot : {"1-caged.png", "2-rescued.png", "3-struck.png", "4-landed.png"})
        EXPECT_GT(fs::file_size(dir / shot), 0u) << shot;

    // Again from nothing, killed the moment the rescue is announced, long before the run ends.
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    // The drag that frees the creature, then a wait of 100000 frames, far longer than the test
    // needs, so the game is still running when the signal comes.
    const std::string script =
        Script("killed.txt", "wait 60\ndrag 90 160 90 240 20\nwait 100000\n");
    // The game is started by hand here because popen gives no process id to send a signal to.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // In the child, both output streams go into the pipe, as 2>&1 does in Lyren. If the folder or
    // the program can't be opened it leaves through _exit, which skips the exit handlers and
    // unwritten buffers copied from the test process.
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        if (chdir(dir.c_str()) != 0) _exit(127);
        const std::string worldFile = Flow("rescue.world");
        execl(LYREN_BINARY, LYREN_BINARY, "--headless", "--data-dir", "data", "--world",
              worldFile.c_str(), "--script", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent's own copy of the write end must go. While it is open, read would not report the
    // end of output when the game stops early, and the loop below would wait for ever.
    close(out[1]);
    std::string said;
    char buf[4096];
    bool announced = false;
    // Searches all the text so far, not just the latest piece, because one read may end at
    // "Analytics Crea" and the next begin with "ture Saved".
    while (!announced) {
        ssize_t n = read(out[0], buf, sizeof buf);
        // Zero is the end of the output and a negative count an error. Either way announced stays
        // false, and the test fails below with the text received.
        if (n <= 0) break;
        said.append(buf, size_t(n));
        announced = said.find("Analytics Creature Saved") != std::string::npos;
    }
    // SIGKILL can't be caught, so the game gets no chance to save on its way out. What the next
    // start finds was written before this point.
    kill(pid, SIGKILL);
    close(out[0]);
    int raw = 0;
    // Collected before the assertions, so that a failing one doesn't leave a dead child behind.
    waitpid(pid, &raw, 0);
    ASSERT_TRUE(announced) << said;
    // Had the game ended by itself, it might have saved while closing, and the check below would
    // prove nothing about the rescue.
    ASSERT_TRUE(WIFSIGNALED(raw)) << "killed, not finished";

    // No world file is given this time: both the world and its saved creature have to come from
    // the save.
    RunResult after = Lyren("--scene game --frames 2");
    ASSERT_EQ(after.status, 0) << after.output;
    EXPECT_EQ(after.report["creaturesSaved"][id], 1) << after.output;
    EXPECT_EQ(after.report["world"]["id"], id);
}

TEST_F(ScriptedRun, AnAdvertisementCardGoesUpOverTheGameAndItsButtonTakesItDown) {
    // The debug keys ask for the story's video and an interstitial, as the shop does.
    const std::string script = Script("ads.txt",
                                      "wait 2\nkey F9\nwait 30\nscreenshot rewarded.png\n"
                                      "tap Skip\nwait 2\nkey F10\nwait 2\ntap Close\nwait 2\n"
                                      "expect-scene game\n");
    // One script is played under different advertisement flags. Status 3 comes from a tap that
    // found no card to close, and status 2 from a flag refused at the start; said is a text the
    // log must then hold, or null when nothing is asked of it.
    struct Case {
        const char* what;
        const char* flags;
        int status;
        const char* said;
    } cases[] = {
        {"shown and closed", "--ads-load-delay 0", 0, nullptr},
        {"every show fails", "--ads-load-delay 0 --ads-fail-show", 3, "shows are switched off"},
        {"every load fails", "--ads-load-delay 0 --ads-fail-load", 3, "failed to load"},
        {"not loaded yet", "--ads-load-delay 5", 3, "no button reads \"Skip\""},
        {"a delay that is no number", "--ads-load-delay soon", 2, "--ads-load-delay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the saved data is cleared between the cases, so the pictures stay for the check
        // after the loop.
        fs::remove_all(dir / "data");
        RunResult r = Lyren("--scene game " + std::string(c.flags) + " --script '" + script + "'");
        EXPECT_EQ(r.status, c.status) << r.output;
        if (c.said) {
            EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
        }
    }
    EXPECT_GT(fs::file_size(dir / "rewarded.png"), 0u);
}

// The run starts with a new save, so the trinkets that pay for the feather are earned within the
// flow itself. One feather and no trinkets at the end show that the price was taken and the item
// handed over.
TEST_F(ScriptedRun, TheShopOpenedAsTheMerchantDoesSellsAFeatherForTrinketsFromTheEqualsKey) {
    RunResult r = Lyren("--scene game --ads-load-delay 0 --script '" + Flow("shop.txt") + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(r.report.is_object()) << r.output;
    EXPECT_EQ(r.report["inventory"]["Feather"], 1);
    EXPECT_EQ(r.report["inventory"]["Trinket"], 0);
    // The log line shows that the purchase was also reported as an event, with the item's name.
    EXPECT_NE(r.output.find("Analytics Bought Item: sent (item Feather)"), std::string::npos)
        << r.output;
    for (const char* shot : {"1-shop.png", "2-story.png", "3-too-dear.png", "4-confirm.png",
                             "5-bought.png", "6-thanks.png", "7-interstitial.png", "8-closed.png"})
        EXPECT_GT(fs::file_size(dir / shot), 0u) << shot;
}

// collected counts what was ever gained and inventory what is still held, so the two together tell
// an item used from one never obtained.
TEST_F(ScriptedRun, TheMerchantSellsADyeForTrinketsAndThePurchaseOutlastsARestart) {
    RunResult met =
        Lyren("--scene practice --ads-load-delay 0 --script '" + Flow("merchant.txt") + "'");
    ASSERT_EQ(met.status, 0) << met.output;
    ASSERT_TRUE(met.report.is_object()) << met.output;
    // Five collected and none held means that five were spent. The dye reads 1 and 0 in the same
    // way: bought once, then used.
    EXPECT_EQ(met.report["collected"]["Trinket"], 5);
    EXPECT_EQ(met.report["inventory"]["Trinket"], 0) << "all five spent";
    EXPECT_EQ(met.report["collected"]["Green Dye"], 1) << "bought";
    EXPECT_EQ(met.report["inventory"]["Green Dye"], 0) << "and used";
    EXPECT_EQ(met.report["cloakColour"], "green");
    EXPECT_NE(met.output.find("playing sequence merchant_intro"), std::string::npos);
    EXPECT_NE(met.output.find("Analytics Bought Item: sent (item Green Dye)"), std::string::npos);
    for (const char* shot : {"1-merchant-talks.png", "2-wares.png", "3-confirm.png", "4-bought.png",
                             "5-thanks.png", "6-inventory.png", "7-green-cloak.png"})
        EXPECT_GT(fs::file_size(dir / shot), 0u) << shot;

    // Three frames leave no time to find or buy anything, so these values can only come from the
    // save.
    RunResult again = Lyren("--scene practice --frames 3");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.report["collected"]["Green Dye"], 1);
    EXPECT_EQ(again.report["inventory"]["Trinket"], 0);
    EXPECT_EQ(again.report["cloakColour"], "green");
}

// The first run plays the whole flow, from painting to the library, and ends at the title. The
// second plays just its beginning, to look at the editor's state while the archer stands on the
// ledge.
TEST_F(ScriptedRun, InTheEditorAPaintedLedgeHoldsTheArcherAndTheStoredScreenIsInTheLibrary) {
    RunResult r = Lyren("--scene editor --script '" + Flow("editor_ledge.txt") + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(r.report.is_object()) << r.output;
    EXPECT_EQ(r.report["scene"], "Title");
    // Counts the screen files by their ending, so another kind of file in the folder doesn't
    // matter. Exactly one is expected, since the data folder began empty.
    int stored = 0;
    for (const auto& f : fs::directory_iterator(dir / "data" / "Screens"))
        stored += f.path().extension() == ".dat";
    EXPECT_EQ(stored, 1);
    for (const char* shot : {"editor-1-painted.png", "editor-2-play.png", "editor-3-on-ledge.png",
                             "editor-4-menu.png", "editor-5-library.png"})
        EXPECT_GT(fs::file_size(dir / shot), 0u) << shot;
    EXPECT_NE(r.output.find("Screen stored in"), std::string::npos) << r.output;

    // Stopped on the ledge, the report says where she rests: on the painted row 5.
    std::ifstream in(Flow("editor_ledge.txt"));
    // Copies the flow up to, but not including, its line "tap Ground", which keeps the two runs in
    // step when the earlier steps change. If that line is reworded in the flow, the copy takes in
    // the whole of it, so the two must be changed together.
    std::string line, text;
    while (std::getline(in, line) && line != "tap Ground") text += line + "\n";
    const std::string ledge = Script("ledge.txt", text);
    RunResult onLedge = Lyren("--scene editor --script '" + ledge + "'");
    ASSERT_EQ(onLedge.status, 0) << onLedge.output;
    const nlohmann::json& editor = onLedge.report["editor"];
    ASSERT_TRUE(editor.is_object()) << onLedge.report.dump();
    EXPECT_EQ(editor["state"], "Play");
    // Checked before its fields are read, so that an archer resting on nothing fails here with the
    // editor's state printed.
    ASSERT_TRUE(editor["restingOn"].is_object()) << editor.dump();
    EXPECT_EQ(editor["restingOn"]["row"], 5);
    // The row must match exactly, while any column from 3 to 6 will do.
    EXPECT_GE(editor["restingOn"]["column"], 3);
    EXPECT_LE(editor["restingOn"]["column"], 6);
    EXPECT_EQ(editor["restingOn"]["kind"], "filled");
}

// The flow lets the hand show the jump. Counting exactly one jump proves both that the shown one
// goes through the normal count and that nothing else was taken for a jump.
TEST_F(ScriptedRun, TheGuidedJumpExplainsThePullThenTheHandShowsAJumpThatCounts) {
    RunResult r = Lyren("--scene game --script '" + Flow("guided_jump.txt") + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.report["jumps"], 1) << "the demonstrated jump is the archer's own";
    EXPECT_EQ(r.report["archer"]["inFlight"], false);
    for (const char* shot : {"1-explained.png", "3-hand-drags.png", "5-landed.png"})
        EXPECT_GT(fs::file_size(dir / shot), 0u) << shot;
}

// A scripted climb with a known course, so the result can be checked to the exact jump: five jumps
// and no falls. Ending in the world selection shows that the way onward from the victory ledge was
// taken.
TEST_F(ScriptedRun, ASummitClimbEndsOnTheVictoryLedgeAndTheResultIsKept) {
    RunResult r =
        Lyren("--world '" + Flow("summit.world") + "' --script '" + Flow("summit.txt") + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    // The id of the world in summit.world; the saved creatures and the results are both filed
    // under it.
    const std::string id = "5d0c2a71-8e3b-4c1f-a6d2-93b4e7f01c55";
    EXPECT_EQ(r.report["scene"], "WorldSelect");
    EXPECT_EQ(r.report["finishedCurrentWorld"], true);
    EXPECT_EQ(r.report["creaturesSaved"][id], 1) << "the creature on the victory ledge was freed";
    // A result is an object once the world has been finished; without one, the fields below would
    // only report nulls.
    ASSERT_TRUE(r.report["results"][id].is_object()) << r.report.dump();
    EXPECT_EQ(r.report["results"][id]["leastJumps"], 5);
    EXPECT_EQ(r.report["results"][id]["leastFalls"], 0);
    // The time depends on how the climb plays out, so it only has to be more than nothing.
    EXPECT_GT(r.report["results"][id]["bestTime"].get<float>(), 0);
    EXPECT_NE(r.output.find("crossed the finish line"), std::string::npos);
    for (const char* shot : {"summit-1-high-ledge.png", "summit-2-final-jump.png",
                             "summit-3-rescued.png", "summit-4-victory.png"})
        EXPECT_GT(fs::file_size(dir / shot), 0u) << shot;
}

// Two runs on one data folder: the first buys the feather in the ordinary game, the second opens
// another world and spends it there.
TEST_F(ScriptedRun, AFeatherAfterAFallCarriesTheArcherBackToHerHighGround) {
    // A feather bought in the shop first; the inventory outlasts the start of another world.
    RunResult bought = Lyren("--scene game --ads-load-delay 0 --script '" + Flow("shop.txt") + "'");
    ASSERT_EQ(bought.status, 0) << bought.output;
    // Without a feather in hand the second run would fail for the wrong reason, so the test stops
    // here.
    ASSERT_EQ(bought.report["inventory"]["Feather"], 1);
    RunResult r =
        Lyren("--world '" + Flow("summit.world") + "' --script '" + Flow("feather.txt") + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    // The fall has to have happened, or standing on the ledge at the end would say nothing about
    // the feather.
    EXPECT_EQ(r.report["falls"], 1) << "she fell from the ledge first";
    EXPECT_EQ(r.report["inventory"]["Feather"], 0) << "the feather was spent";
    EXPECT_EQ(r.report["archer"]["inFlight"], false);
    // 0.33 is the height at which she rests on that ledge, so 0.31 to 0.35 counts as back on it.
    EXPECT_NEAR(r.report["archer"]["y"].get<float>(), 0.33f, 0.02f) << "back on the ledge";
    EXPECT_GT(fs::file_size(dir / "feather-4-swoop.png"), 0u);
}

// Two separate runs: one leaves the menu open during a jump and checks that time stands still, the
// other gives the climb up from the menu.
TEST_F(ScriptedRun, TheInGameMenuStopsTheGameAndAbandoningLeadsToTheWorlds) {
    RunResult frozen = Lyren("--scene game --script '" + Flow("menu_freeze.txt") + "'");
    ASSERT_EQ(frozen.status, 0) << frozen.output;
    EXPECT_EQ(frozen.report["scene"], "Game") << "the back key opened the menu, not quit";
    EXPECT_EQ(frozen.report["archer"]["inFlight"], true)
        << "a jump lands long before four seconds; the menu held it in the air";

    // The first run ended in the middle of a climb; the second must not continue it.
    fs::remove_all(dir / "data");
    RunResult left = Lyren("--scene game --script '" + Flow("menu_abandon.txt") + "'");
    ASSERT_EQ(left.status, 0) << left.output;
    EXPECT_EQ(left.report["scene"], "WorldSelect");
    // Abandoning clears the count of jumps but keeps the world chosen, so the id below must not be
    // empty.
    EXPECT_EQ(left.report["jumps"], 0) << "the climb starts afresh";
    EXPECT_FALSE(left.report["world"]["id"].get<std::string>().empty()) << "the same world";
}

// Plays until there is progress to lose, erases it from the settings, then starts once more as a
// player would.
TEST_F(ScriptedRun, ErasingInFourStepsLeavesFreshProgressAndTheNextStartTeaches) {
    RunResult played = Lyren("--script '" + Flow("new_player.txt") + "'");
    ASSERT_EQ(played.status, 0) << played.output;
    // Makes sure that there is something to erase: on an untouched save the checks after the
    // erasing would pass by themselves.
    ASSERT_EQ(played.report["playedTutorial"], true);
    RunResult erased = Lyren("--scene settings --script '" + Flow("erase.txt") + "'");
    ASSERT_EQ(erased.status, 0) << erased.output;
    EXPECT_EQ(erased.report["playedTutorial"], false);
    EXPECT_EQ(erased.report["world"]["id"], "");
    // The event log lies in the same data folder, and the record of the erasing must be found in
    // it afterwards.
    std::ifstream events(dir / "data" / "analytics.jsonl");
    std::stringstream all;
    all << events.rdbuf();
    EXPECT_NE(all.str().find("\"Data Erased\""), std::string::npos);
    // Plain start with no scene named, so the tutorial opens only if the game takes the player for
    // a new one again.
    RunResult next = Lyren("--script '" + Script("s.txt", "wait 3\nexpect-scene tutorial\n") + "'");
    EXPECT_EQ(next.status, 0) << next.output;
}

// Goes from the title through the world cards and back to them, where the test below starts
// self-play directly from the command line.
TEST_F(ScriptedRun, AWholeClimbFromTheWorldCardsEndsBackOnThemWithTheBestResultKept) {
    const Lyren::DataLibrary lib = Lyren::DataLibrary::LoadFromAssets();
    ASSERT_FALSE(lib.worlds.empty());
    const std::string id = lib.worlds.front().GUID;
    RunResult r = Lyren("--scene title --script '" + Flow("climb_and_return.txt") + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.report["scene"], "WorldSelect");
    EXPECT_EQ(r.report["world"]["id"], id);
    EXPECT_EQ(r.report["finishedCurrentWorld"], true);
    ASSERT_TRUE(r.report["results"][id].is_object()) << r.report.dump();
    // On a fresh save this climb is the only result, so the best count must be exactly the jumps
    // self-play made.
    EXPECT_EQ(r.report["results"][id]["leastJumps"], r.report["autoplay"]["jumps"]);
    EXPECT_GT(r.report["creaturesSaved"][id].get<int>(), 0);
    for (const char* shot : {"return-1-worlds-before.png", "return-2-worlds-after.png"})
        EXPECT_GT(fs::file_size(dir / shot), 0u) << shot;
}

// Plays the first world from the command line, then again in two parts from a script, and then a
// small world with a creature in it. The last two runs check that a normal start reports no
// self-play and that self-play and a script can't be asked for together.
TEST_F(ScriptedRun, SelfPlayClimbsTheFirstWorldToTheVictoryLedgeAndSaysWhatItDid) {
    const Lyren::DataLibrary lib = Lyren::DataLibrary::LoadFromAssets();
    ASSERT_FALSE(lib.worlds.empty());
    const int screens = int(lib.worlds.front().world->screens.size());
    // The climb takes about 2500 frames; the limit leaves room without letting a wandering
    // climb pass.
    RunResult r = Lyren("--autoplay --frames 6000");
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(r.report["autoplay"].is_object()) << r.output;
    // A reference into r.report, used again further down, so r must stay as it is until the
    // scripted climb has been compared.
    const nlohmann::json& a = r.report["autoplay"];
    // Over the top, the last jump lands on the victory ledge and the way onward leads to the
    // world selection, with the world's result kept.
    EXPECT_EQ(r.report["scene"], "WorldSelect");
    EXPECT_EQ(r.report["world"]["id"], lib.worlds.front().GUID);
    EXPECT_EQ(r.report["finishedCurrentWorld"], true);
    const nlohmann::json& best = r.report["results"][lib.worlds.front().GUID];
    ASSERT_TRUE(best.is_object()) << r.report.dump();
    // Two independent counts of the same climb: the one stored as the world's best and the one
    // kept by self-play.
    EXPECT_EQ(best["leastJumps"], a["jumps"]);
    EXPECT_EQ(a["finished"], true) << a.dump();
    EXPECT_EQ(a["stopped"], "finished");
    // Screens are counted from 0, so in a world of four screens the highest is 3.
    EXPECT_EQ(a["highestScreen"], screens - 1);
    EXPECT_GT(a["jumps"].get<int>(), screens);
    EXPECT_LE(a["falls"].get<int>(), a["jumps"].get<int>());
    // Self-play covered the whole run, from its first frame to its last.
    EXPECT_EQ(a["frames"], r.report["frames"]);
    // A climb that used up the limit would stop with "frames" instead, as the rescue run below
    // does.
    EXPECT_LT(a["frames"].get<int>(), 6000);
    // Each jump went through the game's own counting.
    EXPECT_EQ(a["jumps"].get<int>(), r.report["jumps"].get<int>());

    // The same seed plays the same climb; a script plays on where it stopped.
    fs::remove_all(dir / "data");
    // The 600 frames fall within the climb, so the second command has to pick it up under way.
    RunResult script =
        Lyren("--scene game --script '" +
              Script("s.txt", "autoplay 600\nexpect-scene game\nautoplay 6000\n") + "'");
    ASSERT_EQ(script.status, 0) << script.output;
    // Compares the whole object, frames included: splitting the climb must neither restart its
    // counts nor add a frame or change a jump.
    EXPECT_EQ(script.report["autoplay"], a);

    // A world file: the first jump frees the creature above the start, and the panel that
    // announces it is tapped away, so the climb goes on.
    fs::remove_all(dir / "data");
    RunResult rescue = Lyren("--world '" + Flow("rescue.world") + "' --autoplay --frames 600");
    ASSERT_EQ(rescue.status, 0) << rescue.output;
    EXPECT_EQ(rescue.report["world"]["name"], "Rescue Test");
    EXPECT_EQ(rescue.report["creaturesSaved"]["7c1f6f0e-2d7b-4f43-9a55-0b3f6c2e9a17"], 1);
    // The rescue comes with the first jump, so three or more jumps show that its panel didn't hold
    // up the climb.
    EXPECT_GE(rescue.report["autoplay"]["jumps"].get<int>(), 3) << rescue.report.dump();
    // Self-play was still climbing when its 600 frames ran out.
    EXPECT_EQ(rescue.report["autoplay"]["stopped"], "frames");

    RunResult plain = Lyren("--scene game --frames 2");
    // A run without self-play has nothing under this name, which reads as null.
    EXPECT_TRUE(plain.report["autoplay"].is_null());
    RunResult both = Lyren("--autoplay --script '" + Script("t.txt", "wait 1\n") + "'");
    // Refused with the same status as a script that can't be read.
    EXPECT_EQ(both.status, 2);
}

namespace {

// The built-in worlds, as the library lists them.
std::vector<std::string> BuiltInWorlds() {
    // Runs while the tests are being listed, before any of them starts, so it can't use
    // assertions. A library that is missing or damaged gives an empty list, and entries that
    // aren't texts are passed over.
    std::ifstream in(std::string(LYREN_TEST_SOURCE) + "/../assets/library.json");
    const nlohmann::json lib = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> files;
    if (lib.is_object() && lib["worlds"].is_array())
        for (const nlohmann::json& f : lib["worlds"])
            if (f.is_string()) files.push_back(f.get<std::string>());
    return files;
}

// ScriptedRun's folder and helpers with a world file as parameter. The test's name now holds a
// slash before the parameter's name, so each world gets a subfolder of its own, which
// create_directories makes along with its parent.
struct EveryWorld : ScriptedRun, ::testing::WithParamInterface<std::string> {};

}  // namespace

// Self-play climbs each built-in world from its bottom over the top onto the victory ledge and
// takes the way onward, within a frame limit that leaves room for its falls but not for a climb
// that wanders.
TEST_P(EveryWorld, SelfPlayClimbsItToTheVictoryScreen) {
#ifdef LYREN_SANITIZED
    // Self-play climbs the same way in every build; the checked build's soak climbs a whole
    // world, and here one world is enough to check the climb's memory use.
    if (GetParam() != BuiltInWorlds().back()) GTEST_SKIP() << "one world under the sanitizers";
#endif
    constexpr int kFrameLimit = 6000;
    const std::string file = std::string(LYREN_TEST_SOURCE) + "/../assets/" + GetParam();
    RunResult r =
        Lyren("--world '" + file + "' --autoplay --frames " + std::to_string(kFrameLimit));
    // Finishing is checked separately below, since a climb stopped by the frame limit also ends
    // with status 0, as the rescue run above does.
    ASSERT_EQ(r.status, 0) << r.output;
    const nlohmann::json& a = r.report["autoplay"];
    ASSERT_TRUE(a.is_object()) << r.output;
    EXPECT_EQ(a["finished"], true) << a.dump();
    EXPECT_EQ(a["stopped"], "finished") << a.dump();
    // Strictly below the limit: a climb cut off by it would have used all 6000 frames.
    EXPECT_LT(a["frames"].get<int>(), kFrameLimit);
    EXPECT_EQ(r.report["scene"], "WorldSelect");
    EXPECT_EQ(r.report["finishedCurrentWorld"], true);
    EXPECT_NE(r.output.find("crossed the finish line"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, EveryWorld, ::testing::ValuesIn(BuiltInWorlds()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // The world's file name without folder and ending:
                             // "worlds/forest.world" becomes "forest", which then names the test.
                             std::string name = fs::path(info.param).stem().string();
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "ice-cave" would become "ice_cave". The names must also differ from
                             // each other after this. The cast is needed because isalnum is
                             // undefined for negative char values.
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });
