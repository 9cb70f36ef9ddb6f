// The practice scene end to end: a drag planned on the real layout flies off the right wall and
// lands on the left ledge, point for point as planned.
#include "scenes/Practice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "archer/Archer.h"
#include "archer/Contact.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/InputCapture.h"
#include "frame/hub/GameEngine.h"
#include "scenes/Scenes.h"
#include "sound/SoundHub.h"

namespace {

// The scene's hub saves as it goes: each test keeps its progress in a folder of its own, so tests
// run side by side never read each other's half-written save.
void OwnDataFolder() {
    std::string dir = testing::TempDir() + "/practice-" +
                      testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir);
    eng::Paths::SetDataDirOverride(dir);
}

TEST(PracticeScene, AFullPullUpAndRightBouncesOffTheWallOntoTheLeftLedge) {
    eng::SetLogEcho(false);
    OwnDataFolder();
    eng::Engine e;
    Lyren::Scenes::Setup(e);
    eng::LogCapture log;
    e.LoadSceneNow(Lyren::Scenes::kPractice);
    for (int i = 0; i < 3; ++i) e.Frame(0.02f);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    Lyren::Archer* archer = Lyren::GameEngine::e->archer;
    Lyren::InputCapture* input = Lyren::GameEngine::e->input;
    ASSERT_TRUE(archer && input && archer->contact());

    input->SimulateDown({0, 0});
    input->SimulateDrag({-0.5f, -0.7f});
    Lyren::Trajectory plan = archer->trajectory();
    ASSERT_FALSE(plan.colliders.empty());
    EXPECT_EQ(plan.colliders[0]->object->name, "Right wall");
    input->SimulateUp({-0.5f, -0.7f});

    int step = 0;
    while (archer->isInFlight() && step < 200) {
        e.Frame(0.02f);
        ++step;
        if (!archer->isInFlight()) break;
        ASSERT_EQ(eng::Vec2(archer->object->position()), plan.positions[size_t(step)]) << step;
    }
    EXPECT_FALSE(archer->isInFlight());
    EXPECT_EQ(archer->contact()->object->name, "Left ledge contact");
    EXPECT_NEAR(archer->object->position().y, -0.32f, 1e-5f) << "standing on the ledge's top";
    EXPECT_EQ(archer->jumps(), 1);
    EXPECT_EQ(archer->falls(), 0);
}

// The archer as the game builds her finds every sound she plays, each with its clip table entry.
TEST(PracticeScene, TheArchersSoundsAreAllThereAndInTheClipTable) {
    eng::SetLogEcho(false);
    OwnDataFolder();
    eng::Engine e;
    Lyren::Scenes::Setup(e);
    e.LoadSceneNow(Lyren::Scenes::kPractice);
    e.Frame(0.02f);
    Lyren::Archer* archer = Lyren::GameEngine::e->archer;
    Lyren::SoundHub* hub = Lyren::SoundHub::current;
    ASSERT_TRUE(archer && hub);
    for (const eng::ClipPtr* clip : {&archer->a_bow, &archer->a_nudge, &archer->a_draw,
                                     &archer->a_fullDraw, &archer->a_land}) {
        ASSERT_TRUE(*clip);
        EXPECT_TRUE(hub->GetClipMeta(*clip)) << (*clip)->name;
    }
    EXPECT_GT(archer->tuning.drawSteps, 0);
}

// Steps come 50 times a second and frames 60: whichever frame the release falls on, the archer
// is drawn a little farther along in every frame of the flight, and her own place is still a
// point of the plan.
TEST(PracticeScene, AtSixtyFramesASecondTheFlightIsDrawnMovingInEveryFrame) {
    eng::SetLogEcho(false);
    OwnDataFolder();
    for (int phase = 0; phase < 6; ++phase) {
        SCOPED_TRACE(phase);
        eng::Engine e;
        Lyren::Scenes::Setup(e);
        e.LoadSceneNow(Lyren::Scenes::kPractice);
        for (int i = 0; i < 6 + phase; ++i) e.Frame(1.f / 60);
        Lyren::Archer* archer = Lyren::GameEngine::e->archer;
        Lyren::InputCapture* input = Lyren::GameEngine::e->input;
        input->SimulateDown({0, 0});
        input->SimulateDrag({-0.5f, -0.7f});
        Lyren::Trajectory plan = archer->trajectory();
        input->SimulateUp({-0.5f, -0.7f});
        // Drawn a step behind the clock, she leaves in the second frame.
        e.Frame(1.f / 60);
        eng::Object* look = archer->renderer->object;
        eng::Vec2 drawn = look->drawnPosition();
        int frames = 0;
        for (; archer->isInFlight() && frames < 300; ++frames) {
            e.Frame(1.f / 60);
            if (!archer->isInFlight()) break;
            eng::Vec2 now = look->drawnPosition();
            EXPECT_GT(eng::Vec2::Distance(now, drawn), 0.005f) << "frame " << frames;
            drawn = now;
            eng::Vec2 at = archer->object->position();
            EXPECT_NE(std::find(plan.positions.begin(), plan.positions.end(), at),
                      plan.positions.end())
                << "frame " << frames;
        }
        EXPECT_GT(frames, 30);
        EXPECT_EQ(archer->contact()->object->name, "Left ledge contact");
    }
}

}  // namespace
