// The practice scene end to end: a drag planned on the real layout flies off the right wall and
// lands on the left ledge, point for point as planned.
#include "scenes/Practice.h"

#include <gtest/gtest.h>

#include "archer/Archer.h"
#include "archer/Contact.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/physics/Collider.h"
#include "frame/InputCapture.h"
#include "frame/hub/GameEngine.h"
#include "scenes/Scenes.h"

namespace {

TEST(PracticeScene, AFullPullUpAndRightBouncesOffTheWallOntoTheLeftLedge) {
    eng::SetLogEcho(false);
    eng::Paths::SetDataDirOverride("/tmp");
    eng::Engine e;
    Lyren::Scenes::Setup(e);
    eng::LogCapture log;
    e.LoadSceneNow(Lyren::Scenes::kPractice);
    for (int i = 0; i < 3; ++i) e.Frame(0.02f);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    Lyren::Archer* archer = Lyren::GameEngine::e->archer;
    Lyren::InputCapture* input = Lyren::GameEngine::e->input;
    ASSERT_TRUE(archer && input && archer->contact);

    input->SimulateDown({0, 0});
    input->SimulateDrag({-0.5f, -0.7f});
    Lyren::Trajectory plan = archer->trajectory;
    ASSERT_FALSE(plan.colliders.empty());
    EXPECT_EQ(plan.colliders[0]->object->name, "Right wall");
    input->SimulateUp({-0.5f, -0.7f});

    int step = 0;
    while (archer->isInFlight && step < 200) {
        e.Frame(0.02f);
        ++step;
        if (!archer->isInFlight) break;
        ASSERT_EQ(eng::Vec2(archer->object->position()), plan.positions[size_t(step)]) << step;
    }
    EXPECT_FALSE(archer->isInFlight);
    EXPECT_EQ(archer->contact->object->name, "Left ledge contact");
    EXPECT_NEAR(archer->object->position().y, -0.32f, 1e-5f) << "standing on the ledge's top";
    EXPECT_EQ(archer->jumps, 1);
    EXPECT_EQ(archer->falls, 0);
}

}  // namespace
