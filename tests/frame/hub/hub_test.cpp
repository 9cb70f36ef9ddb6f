#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Services.h"
#include "frame/GameTime.h"
#include "frame/InputCapture.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "tweens/SceneSwitcher.h"

using namespace Lyren;

namespace {
// A hub with the seven scenes registered as empty scenes of the same names.
struct HubTest : ::testing::Test {
    eng::Engine e;
    GameSystem* hub = nullptr;
    SceneSwitcher* switcher = nullptr;
    std::vector<std::string> loads;

    void SetUp() override {
        eng::SetLogEcho(false);
        // Hubs really read and write the save: each test gets a fresh data folder of its own.
        dataDir = testing::TempDir() + "/hub-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dataDir);
        eng::Paths::SetDataDirOverride(dataDir);
        for (const char* n :
             {"Title", "WorldSelect", "Game", "Editor", "Settings", "About", "Tutorial"})
            e.RegisterScene(n, [](eng::Engine&) {});
        e.sceneLoaded.AddListener(this, [this](const std::string& n) { loads.push_back(n); });
        e.CreateObject("time")->AddComponent<GameTime>();
    }
    void TearDown() override {
        GameTime::ClearTimeEffectors();
        eng::Paths::SetDataDirOverride("");
    }
    std::string dataDir;

    // The hub wakes when its object is switched on, so the save can be prepared first.
    void MakeHub(bool playedTutorial) {
        eng::Object* o = e.CreateObject("GameSystem");
        o->SetActive(false);
        hub = o->AddComponent<GameSystem>();
        switcher = o->AddComponent<SceneSwitcher>();
        hub->switcher = switcher;
        hub->gameScene.scenePath = "Game";
        hub->worldSelect.scenePath = "WorldSelect";
        hub->editorScene.scenePath = "Editor";
        hub->settingsScene.scenePath = "Settings";
        hub->aboutScene.scenePath = "About";
        hub->tutorialScene.scenePath = "Tutorial";
        hub->titleScene.scenePath = "Title";
        hub->saveData.playedTutorial = playedTutorial;
        o->SetActive(true);
    }
};
}  // namespace

TEST_F(HubTest, AFreshPlayerGoesStraightToTheTutorialWithoutATransition) {
    eng::LogCapture cap;
    MakeHub(false);
    EXPECT_TRUE(cap.Contains("loading tutorialScene"));
    e.Frame(0.02f);
    EXPECT_EQ(e.activeScene(), "Tutorial");
    EXPECT_TRUE(switcher->lastState.empty());
}

TEST_F(HubTest, AReturningPlayerStaysAndTheHubSurvivesLoads) {
    MakeHub(true);
    e.Frame(0.02f);
    EXPECT_TRUE(loads.empty());
    hub->LoadSettings();
    for (int i = 0; i < 3; ++i) e.Frame(0.02f);
    EXPECT_EQ(e.activeScene(), "Settings");
    EXPECT_EQ(GameSystem::system, hub);
}

TEST_F(HubTest, TheTitleSceneLeavesUpwardsAndEveryOtherDownwards) {
    MakeHub(true);
    e.LoadSceneNow("Title");
    hub->LoadWorldSelect();
    EXPECT_EQ(switcher->lastState, "Wipe Out Ascend");
    EXPECT_EQ(e.activeScene(), "Title") << "the load waits for the wipe";
    for (int i = 0; i < 3; ++i) e.Frame(0.02f);
    EXPECT_EQ(e.activeScene(), "WorldSelect");
    hub->LoadAboutScene();
    EXPECT_EQ(switcher->lastState, "Wipe Out Descend");
}

TEST_F(HubTest, LoadGameSceneWithoutAWorldOpensTheWorldSelection) {
    MakeHub(true);
    hub->saveData.allWorldData.clear();
    hub->LoadGameScene();
    EXPECT_EQ(hub->nextScene, "WorldSelect");
}

TEST_F(HubTest, ASecondHubDestroysItselfAndLeavesTheFirst) {
    MakeHub(true);
    GameSystem* first = hub;
    eng::Object* other = e.CreateObject("GameSystem2");
    other->AddComponent<GameSystem>();
    e.Frame(0.02f);
    EXPECT_EQ(GameSystem::system, first);
    EXPECT_EQ(e.FindObject("GameSystem2"), nullptr);
}

TEST_F(HubTest, IsEditorOnlyInTheEditorScene) {
    MakeHub(true);
    for (const char* n : {"Title", "Game", "Tutorial", "Editor"}) {
        e.LoadSceneNow(n);
        EXPECT_EQ(GameSystem::isEditor(), std::string(n) == "Editor") << n;
    }
}

TEST_F(HubTest, MenusFreezeTimeUntilTheLastOneCloses) {
    MakeHub(true);
    auto* g = e.CreateObject("hub")->AddComponent<GameEngine>();
    eng::Object* m1 = e.CreateObject("m1");
    eng::Object* m2 = e.CreateObject("m2");
    g->AddMenu(m1);
    g->AddMenu(m2);
    g->AddMenu(m2);
    EXPECT_EQ(g->menus.size(), 2u);
    g->RemoveMenu(m1);
    e.Frame(0.02f);
    EXPECT_EQ(e.time.timeScale, 0);
    g->RemoveMenu(m2);
    EXPECT_EQ(e.time.timeScale, 1);
    // A hub destroyed with a menu open leaves no effector behind.
    g->AddMenu(m1);
    e.Destroy(g->object);
    e.Frame(0.02f);
    EXPECT_EQ(e.time.timeScale, 1);
    EXPECT_EQ(GameEngine::e, nullptr);
}

TEST(InputCaptureTest, SimulatedInputPassesWhileRealInputIsPaused) {
    eng::Engine e;
    auto* cap = e.CreateObject("capture")->AddComponent<InputCapture>();
    std::vector<std::string> got;
    cap->pointerDown.AddListener(
        &got, [&](eng::Vec2 p) { got.push_back("down " + std::to_string(int(p.x * 100))); });
    cap->pointerDrag.AddListener(&got, [&](eng::Vec2) { got.push_back("drag"); });
    cap->pauseManualInput = true;
    cap->OnPointerDown({});
    EXPECT_TRUE(got.empty());
    cap->SimulateDown({0.5f, 0});
    cap->SimulateDrag({0.6f, 0});  // a drag without a real press is passed on as it is
    EXPECT_EQ(got, (std::vector<std::string>{"down 50", "drag"}));
}

TEST_F(HubTest, FocusLossSavesAndQuitReportsTheSession) {
    std::remove(eng::Analytics::FilePath().c_str());
    MakeHub(true);
    e.CreateObject("hub")->AddComponent<GameEngine>();
    e.Frame(0.25f);
    eng::LogCapture cap;
    e.SetFocus(false);
    EXPECT_EQ(cap.Count("Saving"), 1);
    e.Quit();
    std::string text;
    ASSERT_TRUE(eng::Paths::ReadFile(eng::Analytics::FilePath(), text));
    auto line = nlohmann::json::parse(text.substr(0, text.find('\n')));
    EXPECT_EQ(line["event"], "Session Ended");
    EXPECT_NEAR(line["params"]["time"].get<float>(), 0.25f, 1e-5f);
}
