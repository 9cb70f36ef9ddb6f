// Aiming and launch: the pull threshold, full power, dropped releases, facing, the bow's bend.
#include <cmath>

#include "ArcherFixture.h"
#include "archer/Bow.h"
#include "engine/render/SpriteRenderer.h"

namespace archer_test {
namespace {

struct Aim : World {
    SurfaceContact* ground = nullptr;
    Archer* archer = nullptr;
    void SetUp() override {
        Hub();
        ground = Surface({0, 0}, {Dir::Up}, true);
        archer = MakeArcher(ground);
        Frames();
    }
};

struct PullCase {
    float pull;
    bool launches;
    float speed;  // expected launch speed when it launches
};

TEST_F(Aim, ThePullSetsTheSpeedBetweenTheThresholdAndFullPower) {
    const PullCase cases[] = {
        {0.04f, false, 0},               // exactly the threshold is no launch
        {0.041f, true, 1 + 0.041f * 4},  // just above: nearly the minimum speed
        {0.5f, true, 3},
        {1.0f, true, 5},
        {2.5f, true, 5},  // beyond full pull: still the maximum
    };
    for (const PullCase& c : cases) {
        SCOPED_TRACE(c.pull);
        archer->TeleportToPoint(archer->object->position());  // standing again, where she left
        archer->SetJumps(0);
        Jump({-c.pull, 0});
        EXPECT_EQ(archer->isInFlight(), c.launches);
        EXPECT_EQ(archer->jumps(), c.launches ? 1 : 0);
        if (!c.launches) {
            EXPECT_FLOAT_EQ(archer->pull(), c.pull) << "a short drag keeps its small pull";
            continue;
        }
        EXPECT_NEAR(archer->trajectory().initVel.Magnitude(), c.speed, 1e-4f);
        EXPECT_GT(archer->trajectory().initVel.x, 0) << "launched opposite to the drag";
        EXPECT_LE(archer->normalizedPull(), 1);
    }
}

TEST_F(Aim, DraggingBackToThePressPointLaunchesNothing) {
    input->SimulateDown({0.5f, 0.5f});
    input->SimulateDrag({-0.5f, 0.5f});
    input->SimulateDrag({0.5f, 0.5f});
    input->SimulateUp({0.5f, 0.5f});
    EXPECT_FALSE(archer->isInFlight());
    EXPECT_EQ(archer->pull(), 0);
}

// Each quarter of a full draw the pull passes, either way, ticks once; reaching full draw clicks.
TEST_F(Aim, ThePullTicksAtEachQuarterOfAFullDrawAndClicksAtFullDraw) {
    const float tick = 0.001f, click = 0.1f;
    archer->a_draw = Clip("tick", tick);
    archer->a_fullDraw = Clip("click", click);
    archer->tuning.drawSteps = 4;
    const struct {
        float pull;         // full draw is 1
        int ticks, clicks;  // heard so far
    } drags[] = {
        {0.1f, 0, 0},   // short of the first quarter
        {0.3f, 1, 0},   // past it
        {0.45f, 1, 0},  // short of the second
        {0.8f, 2, 0},   // two quarters in one drag: one tick
        {1.2f, 2, 1},   // full draw
        {1.5f, 2, 1},   // beyond it nothing more
        {0.9f, 3, 1},   // easing off below full draw
        {0.2f, 4, 1},   // down past two quarters: one tick
    };
    input->SimulateDown({0, 0});
    for (const auto& d : drags) {
        SCOPED_TRACE(d.pull);
        input->SimulateDrag({0, d.pull});
        float level = Heard();
        int clicks = int(level / click + 0.01f);
        EXPECT_EQ(clicks, d.clicks);
        EXPECT_NEAR(level - float(clicks) * click, float(d.ticks) * tick, tick / 4);
    }
}

TEST_F(Aim, TheReleaseFliesThePathPlannedForTheLastDrag) {
    input->SimulateDown({0.5f, 0.5f});
    input->SimulateDrag({0.2f, 0.1f});
    input->SimulateDrag({0.4f, 0.0f});
    Lyren::Trajectory planned = archer->trajectory();
    input->SimulateUp({0.4f, 0.0f});
    ASSERT_TRUE(archer->isInFlight());
    EXPECT_EQ(archer->trajectory().positions, planned.positions);
    // Replayed one planned point per physics step, by the clock: the first step comes a whole
    // step after the release, so it shows the second point.
    for (int step = 1; step <= 5; ++step) {
        Frames();
        EXPECT_EQ(Vec2(archer->object->position()), planned.positions[size_t(step)]) << step;
    }
}

TEST_F(Aim, AnOpenMenuOrAnInputBlockerDropsTheReleaseAndTheNextStillLaunches) {
    for (bool menu : {true, false}) {
        SCOPED_TRACE(menu ? "menu" : "blocker");
        archer->TeleportToPoint(archer->object->position());
        eng::Object* blocker = e.CreateObject("Blocker");
        input->SimulateDown({0.5f, 0.5f});
        input->SimulateDrag({0.0f, 0.5f});
        if (menu)
            hub->AddMenu(blocker);
        else
            archer->AddInputBlocker(blocker);
        input->SimulateUp({0.0f, 0.5f});
        EXPECT_FALSE(archer->isInFlight());
        EXPECT_EQ(archer->jumps(), 0);
        if (menu)
            hub->RemoveMenu(blocker);
        else
            archer->RemoveInputBlocker(blocker);
        input->SimulateUp({0.0f, 0.5f});
        EXPECT_TRUE(archer->isInFlight()) << "the pull was kept for the next release";
        archer->SetJumps(0);
    }
}

TEST_F(Aim, TheArcherFacesWhereItWillFly) {
    eng::Object* look = e.CreateObject("Sprite", archer->object);
    archer->renderer = look->AddComponent<eng::SpriteRenderer>();
    const std::pair<Vec2, float> cases[] = {
        {{-0.3f, 0}, 1},  // drag left, fly right
        {{0.3f, 0}, -1},  // drag right, fly left
        {{0, -0.3f}, 1},  // straight down: faces right
    };
    for (auto [drag, facing] : cases) {
        input->SimulateDown({0, 0});
        input->SimulateDrag(drag);
        Frames();
        EXPECT_EQ(look->localScale.x, facing) << drag.x << ", " << drag.y;
    }
}

TEST(Bow, ItSlidesBendsAndNarrowsItsStringsWithThePull) {
    eng::Engine e;
    eng::Object* o = e.CreateObject("Bow");
    auto* bow = o->AddComponent<Lyren::Bow>();
    bow->bow = e.CreateObject("Limb", o);
    bow->guideLeft = e.CreateObject("Left", o);
    bow->guideRight = e.CreateObject("Right", o);
    bow->guideLeft->localPosition = {-0.06f, 0, 0};
    bow->guideRight->localPosition = {0.06f, 0, 0};
    bow->SetOffset({0, 0.1f});
    e.Frame(0.02f);
    EXPECT_NEAR(bow->guideLeft->rotation(), -40, 1e-3f) << "at rest the strings splay 40 degrees";
    EXPECT_NEAR(bow->guideRight->rotation(), 40, 1e-3f);

    bow->Draw({0, -1}, 1);
    EXPECT_NEAR(o->localPosition.y, 0.05f, 1e-6f);
    EXPECT_NEAR(bow->bow->localScale.x, 0.6f, 1e-6f);
    EXPECT_NEAR(bow->bow->localScale.y, 2.2f, 1e-6f);
    EXPECT_NEAR(bow->guideLeft->rotation(), -2, 1e-3f);
    EXPECT_NEAR(bow->guideRight->rotation(), 2, 1e-3f);
    Vec2 tip = bow->guideLeft->localPosition;
    EXPECT_NEAR(tip.x, -0.06f * std::cos(2 * eng::kDeg2Rad), 1e-6f)
        << "the tip turns about the grip";

    bow->Loose();
    EXPECT_NEAR(o->localPosition.y, 0.1f, 1e-6f);
    EXPECT_NEAR(bow->bow->localScale.x, 1, 1e-6f);

    bow->AngleBow({1, 0});
    EXPECT_NEAR(o->rotation(), -90, 1e-3f) << "its up axis along the direction";
}

TEST_F(Aim, TheLeanStopsGrowingAtFullPull) {
    eng::Object* look = e.CreateObject("Sprite", archer->object);
    archer->renderer = look->AddComponent<eng::SpriteRenderer>();
    archer->tuning.curve = eng::Curve::Linear(0, 0, 1, 1);
    input->SimulateDown({0, 0});
    input->SimulateDrag({-1, 0});
    Vec2 full = look->position();
    input->SimulateDrag({-3, 0});
    EXPECT_EQ(Vec2(look->position()), full);
    EXPECT_NEAR(full.x, archer->anchorPosition().x - 1 * 0.05f, 1e-6f);
    EXPECT_EQ(Vec2(archer->object->position()), archer->anchorPosition())
        << "only the sprite leans";
}

}  // namespace
}  // namespace archer_test
