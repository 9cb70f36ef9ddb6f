// What the flows a player goes through make heard, from their run reports: between them every
// clip of the clip table sounds somewhere, and the music follows the scenes, a tune going on
// (not starting again) where the next scene shares it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/Paths.h"
#include "world/records/DataLibrary.h"

namespace fs = std::filesystem;

namespace {

nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
}

std::string Flow(const char* name) {
    return "'" + std::string(LYREN_TEST_SOURCE) + "/flows/" + name + "'";
}

struct FlowRun {
    const char* name;
    std::vector<std::string> args;  // one start of the game each, on the run's own data folder
};

// Runs the game headless once per argument list in a fresh folder of its own; the reports of
// the starts, or none when one fails.
std::vector<nlohmann::json> Play(const FlowRun& run, std::string& output) {
    const fs::path dir = fs::path(testing::TempDir()) / (std::string("sound-flows-") + run.name);
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::vector<nlohmann::json> reports;
    for (const std::string& args : run.args) {
        fs::remove(dir / "report.json");
        const std::string cmd = "cd '" + dir.string() +
                                "' && '" LYREN_BINARY
                                "' --headless --data-dir data --report report.json " +
                                args + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return {};
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
        const int raw = pclose(p);
        if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) return {};
        reports.push_back(ReadJson(dir / "report.json"));
    }
    return reports;
}

}  // namespace

TEST(SoundFlows, EveryClipIsHeardSomewhereAndTheMusicFollowsTheScenes) {
#ifdef LYREN_SANITIZED
    GTEST_SKIP() << "these flows run under the sanitizers in tests of their own; what they make "
                    "heard is checked in the plain build";
#endif
    const nlohmann::json table = ReadJson(eng::Paths::Asset("sounds/clips.json"));
    ASSERT_TRUE(table.is_object());
    const nlohmann::json& sceneMusic = table["sceneMusic"];
    const Lyren::DataLibrary lib = Lyren::DataLibrary::LoadFromAssets();
    ASSERT_GE(lib.worlds.size(), 2u);

    std::vector<FlowRun> runs = {
        {"new-player", {"--script " + Flow("new_player.txt")}},
        {"editor", {"--scene editor --script " + Flow("editor_tools.txt")}},
        {"items", {"--scene practice --script " + Flow("items_and_dye.txt")}},
        {"merchant", {"--scene practice --ads-load-delay 0 --script " + Flow("merchant.txt")}},
        {"feather",
         {"--scene game --ads-load-delay 0 --script " + Flow("shop.txt"),
          "--world " + Flow("summit.world") + " --script " + Flow("feather.txt")}},
    };
    // A tap on the closed doors of the second world's card (the script is written for it).
    const fs::path locked = fs::path(testing::TempDir()) / "sound-flows-locked.txt";
    std::ofstream(locked) << "wait 70\ntap " << lib.worlds[1].world->name << "\nwait 5\n";
    runs.push_back({"locked-card", {"--scene worlds --script '" + locked.string() + "'"}});

    std::map<std::string, int> heard;
    for (const FlowRun& run : runs) {
        SCOPED_TRACE(run.name);
        std::string output;
        const std::vector<nlohmann::json> reports = Play(run, output);
        ASSERT_EQ(reports.size(), run.args.size()) << output;
        for (const nlohmann::json& r : reports) {
            ASSERT_TRUE(r.is_object()) << output;
            const nlohmann::json& sound = r["sound"];
            ASSERT_TRUE(sound.is_object()) << r.dump();
            for (const auto& [clip, count] : sound["played"].items())
                heard[clip] += count.get<int>();

            // Each change is to the scene's own tune (the tutorial changes its music as its story
            // goes), never to the tune that already plays, and starts that tune exactly once (the
            // last may still wait for its fade when the run ends).
            const nlohmann::json& changes = sound["musicChanges"];
            ASSERT_FALSE(changes.empty());
            std::map<std::string, int> starts;
            for (size_t i = 0; i < changes.size(); ++i) {
                const std::string scene = changes[i]["scene"], music = changes[i]["music"];
                if (scene != "Tutorial") EXPECT_EQ(music, sceneMusic.value(scene, "")) << scene;
                if (i > 0) EXPECT_NE(music, changes[i - 1]["music"].get<std::string>()) << i;
                ++starts[music];
            }
            const std::string last = changes.back()["music"];
            for (const auto& [music, n] : starts) {
                const int played = sound["played"].value(music, 0);
                EXPECT_LE(played, n) << music << " started again";
                EXPECT_GE(played, music == last ? n - 1 : n) << music << " never started";
            }
            if (r["scene"] != "Tutorial")
                EXPECT_EQ(sound["music"], sceneMusic[r["scene"].get<std::string>()]);

            if (std::string(run.name) == "new-player") {
                // Tutorial, title, world selection and game: the title's tune comes between the
                // tutorial's and the game's.
                ASSERT_GE(changes.size(), 3u) << changes.dump();
                EXPECT_EQ(changes.front(), nlohmann::json({{"scene", "Tutorial"},
                                                           {"music", sceneMusic["Tutorial"]}}));
                EXPECT_EQ(changes.back(),
                          nlohmann::json({{"scene", "Game"}, {"music", sceneMusic["Game"]}}));
                EXPECT_EQ(changes[changes.size() - 2]["music"], sceneMusic["Title"])
                    << changes.dump();
            }
        }
    }
    std::set<std::string> missing;
    for (const auto& entry : table["clips"])
        if (!heard.count(entry["clip"].get<std::string>())) missing.insert(entry["clip"]);
    EXPECT_TRUE(missing.empty()) << "never heard: " << nlohmann::json(missing).dump();
    for (const auto& [clip, n] : heard) {
        bool listed = false;
        for (const auto& entry : table["clips"]) listed = listed || entry["clip"] == clip;
        EXPECT_TRUE(listed) << clip << " was played but has no clip table entry";
    }
}
