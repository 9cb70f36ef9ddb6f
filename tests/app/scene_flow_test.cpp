// The menus' scene flow, played in-process with the script runner on the real scene set-up.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "archer/Archer.h"
#include "engine/Engine.h"
#include "engine/Paths.h"
#include "engine/audio/AudioSource.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "progress/WorldStats.h"
#include "progress/records/SaveFile.h"
#include "scenes/SceneNames.h"
#include "scenes/Scenes.h"
#include "story/tutorials/TutorialSequenceManager.h"
#include "world/ScreenSaveLoader.h"
#include "world/ScreenScroller.h"
#include "world/records/DataLibrary.h"

using namespace Lyren;
namespace fs = std::filesystem;

namespace {
// Gives a test its own data folder and engine. Play drives the scenes, save() shows the progress
// in memory and saved() the progress on disk, so a test can tell a change made from a change
// written.
struct SceneFlow : ::testing::Test {
    std::string dir;
    std::unique_ptr<eng::Engine> e;
    std::string message;

    void SetUp() override {
        dir = testing::TempDir() + "/flow-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        // Set before the engine and scenes exist, so that a path they ask for during set-up
        // already lies in the test's folder.
        eng::Paths::SetDataDirOverride(dir);
        e = std::make_unique<eng::Engine>();
        Scenes::Setup(*e);
    }
    void TearDown() override {
        // The engine goes first, while the folder override still holds. The statics after it
        // outlive the engine, and tests here change them, so they are put back for the next test
        // in this process.
        e->Quit();
        e.reset();
        eng::Paths::SetDataDirOverride("");
        GameSystem::sendNewPlayerToTutorial = true;
        ScreenSaveLoader::editorScreenPath.clear();
    }
    int Play(const std::string& text) {
        Script s = ParseScript(text);
        EXPECT_EQ(s.error, "");
        // A frame is a fixed 1/60 s whatever the machine's speed, so "wait 30" is half a second of
        // game time.
        ScriptRunner runner(*e, [this] { e->Frame(1.f / 60); });
        int rc = runner.Run(s);
        // The runner ends with this call, so its message is kept in the fixture for the caller's
        // assertion to print.
        message = runner.message();
        return rc;
    }
    SaveData& save() { return GameSystem::system->saveData; }
    SaveData saved() {
        return SaveFile::Read(GameSystem::GetSavePath() + SaveFile::kFileName).value();
    }
};
}  // namespace

TEST_F(SceneFlow, ANewPlayerGoesFromTheTutorialThroughTheMenusToTheFirstWorld) {
    // The title is what gets loaded, yet the tutorial must open: with an empty data folder the
    // player counts as new.
    e->LoadSceneNow(Scenes::kTitle);
    ASSERT_EQ(Play("until-scene tutorial 5\nwait 5"), kScriptPassed) << message;
    EXPECT_FALSE(save().playedTutorial) << "opening the tutorial doesn't count as playing it";
    EXPECT_FALSE(saved().playedTutorial);

    // The story's end leaves it.
    auto* story = e->FindComponent<TutorialSequenceManager>();
    ASSERT_NE(story, nullptr);
    // Ends the story directly instead of playing it through; the title has to follow within 120
    // frames.
    story->ExitLevel();
    ASSERT_EQ(Play("until-scene title 120"), kScriptPassed) << message;
    EXPECT_TRUE(save().playedTutorial) << "finishing it does";
    EXPECT_TRUE(saved().playedTutorial) << "and is written at once";

    ASSERT_EQ(Play("wait 30\ntap Continue\nuntil-scene worlds 120\nwait 30\ntap "
                   "Fernhollow\nuntil-scene game "
                   "120\nwait 5"),
              kScriptPassed)
        << message;
    // front() of an empty list is undefined, so this has to stop the test first.
    ASSERT_FALSE(GameSystem::system->library->worlds.empty());
    EXPECT_EQ(save().world.id, GameSystem::system->library->worlds.front().GUID);
    EXPECT_EQ(save().screenIndex, 0);
    EXPECT_EQ(saved().world.id, save().world.id);
}

TEST_F(SceneFlow, LeavingTheEditorForgetsTheScreenOpenedFromTheLibrary) {
    GameSystem::sendNewPlayerToTutorial = false;
    struct Case {
        const char* scene;
        bool kept;
    } cases[] = {{Scenes::kEditor, true},
                 {Scenes::kTitle, false},
                 {Scenes::kGame, false},
                 {Scenes::kScreenLibrary, false}};
    for (const Case& c : cases) {
        // Set anew for each scene, because the scene before may have cleared it.
        ScreenSaveLoader::editorScreenPath = dir + "/Screens/screen 0.dat";
        e->LoadSceneNow(c.scene);
        EXPECT_EQ(ScreenSaveLoader::editorScreenPath.empty(), !c.kept) << c.scene;
    }
}

TEST_F(SceneFlow, TheGameSceneStoppedTheStatisticsClockOnceTheWorldIsFinishedAndPlaysMusic) {
    GameSystem::sendNewPlayerToTutorial = false;
    e->LoadSceneNow(Scenes::kGame);
    // 75 frames are 1.25 s, a quarter of a second past that delay.
    ASSERT_EQ(Play("wait 75"), kScriptPassed);  // new music starts a second after it is asked for
    ASSERT_TRUE(GameEngine::e && GameEngine::e->scroller && GameEngine::e->archer);
    ASSERT_TRUE(GameSystem::system->currentMusicSource);
    EXPECT_TRUE(GameSystem::system->currentMusicSource->isPlaying())
        << "the game scene started directly has music";

    ScreenScroller& scroller = *GameEngine::e->scroller;
    // Checked to be set before it is called below.
    ASSERT_TRUE(WorldStats::scrollerFinished);
    EXPECT_FALSE(WorldStats::scrollerFinished());
    // Up the debug way to the victory place above the top screen; the next landing finishes.
    for (size_t i = 0; i < save().world.screens.size(); ++i)
        ASSERT_EQ(Play("key Up\nwait 2"), kScriptPassed);
    // No jump is played: the flag is raised by hand, and two frames let the scroller act on it.
    GameEngine::e->archer->SetShouldSave(true);
    ASSERT_EQ(Play("wait 2"), kScriptPassed);
    ASSERT_TRUE(scroller.IsFinished()) << "level index " << scroller.levelIndex;
    EXPECT_TRUE(WorldStats::scrollerFinished());
}

TEST(SceneNames, EverySceneOfTheTableIsFoundByBothItsNames) {
    for (const Scenes::SceneEntry& s : Scenes::SceneTable()) {
        EXPECT_EQ(Scenes::FromCommandLine(s.commandLine), s.name) << s.commandLine;
        EXPECT_EQ(Scenes::FromCommandLine(s.name), s.name);
    }
    // An unknown name gives an empty string, not some default scene.
    EXPECT_EQ(Scenes::FromCommandLine("nowhere"), "");
}
