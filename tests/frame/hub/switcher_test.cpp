#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/anim/Animator.h"
#include "engine/render/Renderer.h"
#include "frame/GameTime.h"
#include "frame/hub/GameSystem.h"
#include "tweens/SceneSwitcher.h"

using namespace Lyren;

namespace {

// Not a palette colour, so every pixel of it is the scene showing through.
constexpr eng::Pixel kScenePixel{255, 0, 255, 255};
const eng::Vec3 kCameraAt{1.8f, 6.4f, -10};

// Each scene is a camera over an empty magenta world; the hub and its switcher (with the
// shipped wipe) are built as the game builds them.
struct SwitcherTest : ::testing::Test {
    eng::Engine e;
    GameSystem* hub = nullptr;
    SceneSwitcher* switcher = nullptr;
    int ins = 0, outs = 0;
    std::string dataDir;

    void SetUp() override {
        eng::SetLogEcho(false);
        dataDir = (std::filesystem::temp_directory_path() /
                   ("lyren-switcher-test-" + std::to_string(getpid())))
                      .string();
        eng::Paths::SetDataDirOverride(dataDir);
        e.GetModule<eng::Renderer>();
        for (const char* n : {"Title", "WorldSelect", "Settings", "About"})
            e.RegisterScene(n, [](eng::Engine& en) {
                eng::Object* c = en.CreateObject("Main Camera");
                c->tag = "MainCamera";
                c->localPosition = kCameraAt;
                c->AddComponent<eng::Camera>()->backgroundColor = {1, 0, 1, 1};
            });
        eng::Object* o = e.CreateObject("GameSystem");
        o->SetActive(false);
        o->AddComponent<GameTime>();
        switcher = BuildSceneSwitcher(e, o);
        hub = o->AddComponent<GameSystem>();
        hub->switcher = switcher;
        hub->worldSelect.scenePath = "WorldSelect";
        hub->settingsScene.scenePath = "Settings";
        hub->aboutScene.scenePath = "About";
        hub->titleScene.scenePath = "Title";
        hub->saveData.playedTutorial = true;
        o->SetActive(true);
        switcher->FinishedIn.AddListener(this, [this] { ins++; });
        switcher->FinishedOut.AddListener(this, [this] { outs++; });
    }
    void TearDown() override {
        GameTime::ClearTimeEffectors();
        eng::Paths::SetDataDirOverride("");
        std::filesystem::remove_all(dataDir);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) e.Frame(1.f / 60);
    }
    // Frames until `done` holds (at most `limit`), or -1.
    template <class F>
    int StepUntil(F done, int limit = 120) {
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (done()) return i;
        }
        return -1;
    }
    const eng::Image& picture() { return e.GetModule<eng::Renderer>().mainPicture(); }
    // Share of a picture row (0 = bottom) that the wipe covers.
    double RowCovered(int yUp) {
        const eng::Image& p = picture();
        int covered = 0;
        for (int x = 0; x < p.width(); ++x) covered += p.GetPicture(x, yUp) == kScenePixel ? 0 : 1;
        return double(covered) / p.width();
    }
    double Covered() {
        double sum = 0;
        for (int y = 0; y < picture().height(); ++y) sum += RowCovered(y);
        return sum / picture().height();
    }
};

struct Change {
    const char* from;
    const char* to;
    const char* out;
    const char* in;
    bool upward;
    eng::Vec2i picture;  // a tall phone's fit picture is taller and wider than the base one
};

void PrintTo(const Change& c, std::ostream* os) {
    *os << c.from << " to " << c.to << " on " << c.picture.x << "x" << c.picture.y;
}

class SceneChange : public SwitcherTest, public ::testing::WithParamInterface<Change> {};

}  // namespace

TEST_P(SceneChange, TheOldSceneIsCoveredForTheLoadAndTheNewOneUncoveredTheSameWay) {
    const Change& c = GetParam();
    e.GetModule<eng::Renderer>().Resize(c.picture.x, c.picture.y);
    const int top = c.picture.y - 1;
    e.LoadSceneNow(c.from);
    Step();
    hub->PrepareSceneLoad(c.to);
    EXPECT_EQ(switcher->animator->GetCurrentState(), c.out);
    eng::Vec3 at = switcher->object->position();
    EXPECT_FLOAT_EQ(at.x, kCameraAt.x) << "the wipe starts where the main camera is";
    EXPECT_FLOAT_EQ(at.y, kCameraAt.y);

    // Half way the leading side is covered and the far side not yet.
    Step(12);
    EXPECT_EQ(RowCovered(c.upward ? 0 : top), 1.0);
    EXPECT_EQ(RowCovered(c.upward ? top : 0), 0.0);
    EXPECT_EQ(e.activeScene(), c.from);

    int outFrame = 12 + StepUntil([&] { return outs > 0; });
    EXPECT_EQ(Covered(), 1.0) << "the last picture of the old scene is all wipe";
    EXPECT_EQ(e.activeScene(), c.to) << "loaded at the end of that frame";
    EXPECT_GE(outFrame, 24);
    EXPECT_LE(outFrame, 36);
    EXPECT_EQ(switcher->lastState, c.in);
    EXPECT_EQ(switcher->animator->GetCurrentState(), c.in);

    Step(20);
    EXPECT_EQ(RowCovered(c.upward ? 0 : top), 0.0) << "the side it left first shows the scene";
    EXPECT_EQ(RowCovered(c.upward ? top : 0), 1.0);
    int inFrames = 20 + StepUntil([&] { return ins > 0; });
    EXPECT_GE(inFrames, 24);
    EXPECT_LE(inFrames, 36);
    EXPECT_EQ(Covered(), 0.0);
    EXPECT_EQ(outs, 1);
    EXPECT_FALSE(switcher->isWiping());
}

INSTANTIATE_TEST_SUITE_P(
    Directions, SceneChange,
    ::testing::Values(
        Change{"Title", "WorldSelect", "Wipe Out Ascend", "Wipe In Ascend", true, {180, 320}},
        Change{"Settings", "About", "Wipe Out Descend", "Wipe In Descend", false, {200, 400}},
        Change{"WorldSelect", "Title", "Wipe Out Descend", "Wipe In Descend", false, {180, 320}}),
    [](const ::testing::TestParamInfo<Change>& i) { return std::string("From") + i.param.from; });

TEST_F(SwitcherTest, AnOutgoingWipeRunsWhileTimeIsFrozenAndTheIncomingOneWaitsForTime) {
    e.LoadSceneNow("Settings");
    int menu = 0;
    GameTime::SetEffector(&menu, 0);
    Step();
    ASSERT_EQ(e.time.timeScale, 0);
    hub->LoadAboutScene();
    EXPECT_GT(StepUntil([&] { return e.activeScene() == "About"; }), 0);
    EXPECT_EQ(outs, 1);

    Step(60);
    EXPECT_EQ(ins, 0) << "the incoming wipe runs on game time";
    EXPECT_EQ(Covered(), 1.0);
    GameTime::RemoveEffector(&menu);
    EXPECT_GT(StepUntil([&] { return ins > 0; }), 0);
    EXPECT_EQ(Covered(), 0.0);
}

TEST_F(SwitcherTest, ASecondSwitcherLeavesSceneLoadsToTheHubs) {
    e.LoadSceneNow("Settings");
    eng::Object* other = e.CreateObject("Other");
    e.DontDestroyOnLoad(other);
    SceneSwitcher* second = BuildSceneSwitcher(e, other);
    int secondIns = 0;
    second->FinishedIn.AddListener(this, [&] { secondIns++; });
    Step();
    second->OutDescend();
    Step(40);
    hub->LoadAboutScene();
    StepUntil([&] { return ins > 0; });
    EXPECT_EQ(e.activeScene(), "About");
    EXPECT_FALSE(e.sceneLoaded.HasListener(second));
    EXPECT_EQ(second->lastState, "Wipe Out Descend");
    EXPECT_EQ(second->animator->GetCurrentState(), "Wipe Out Descend");
    EXPECT_EQ(secondIns, 0);
    EXPECT_EQ(switcher->lastState, "Wipe In Descend");
}

TEST_F(SwitcherTest, BrokenWipeAssetsAreReportedAndTheSceneStillChanges) {
    struct Case {
        const char* name;
        const char* controller;
        const char* logged;
        int maxFrames;
    } cases[] = {
        {"no such state", R"({"states": [{"name": "Idle"}]})", "has no state 'Wipe Out Descend'",
         1},
        {"clip without its closing call",
         R"({"states": [{"name": "Wipe Out Descend", "clip": {"duration": 0.2}}]})",
         "ended without reporting it", 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e.LoadSceneNow("Settings");
        auto ctl = std::make_shared<eng::AnimatorController>();
        std::string error;
        ASSERT_TRUE(
            eng::AnimatorController::FromJson(nlohmann::json::parse(c.controller), *ctl, error))
            << error;
        switcher->animator->SetController(ctl);
        outs = 0;
        eng::LogCapture log;
        hub->LoadAboutScene();
        int frames = StepUntil([&] { return e.activeScene() == "About"; });
        EXPECT_GT(frames, 0);
        EXPECT_LE(frames, c.maxFrames);
        EXPECT_EQ(outs, 1);
        EXPECT_TRUE(log.Contains(c.logged));
    }
}
