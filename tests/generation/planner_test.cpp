// The path planner: free flight, bounces off level walls, the contacts a path reaches, the
// bounce impulse and the two segment tests.
#include "archer/ArcherFixture.h"
#include "frame/Helpers.h"

namespace archer_test {
namespace {

using Lyren::Trajectory;
using Lyren::TrajectoryMapper;

struct Planner : World {
    // An archer of perfectly bouncy material, so paths come back off the walls.
    Archer* Bouncy() {
        Archer* a = MakeArcher(nullptr);
        a->collider->material = {0, 1};
        return a;
    }
    Trajectory Plan(Vec2 from, Vec2 vel, int bounces, const Archer* archer = nullptr,
                    int points = 150, const Contact* target = nullptr) {
        return TrajectoryMapper::ComputeTrajectory(from, archer, vel, points, Trajectory(), bounces,
                                                   target);
    }
};

TEST_F(Planner, AFreeFlightIsTheSampledArcWithoutItsLastPoint) {
    Trajectory t = Plan({0, 0}, {2, 3}, 8);
    auto arc = Lyren::Helpers::DetermineTrajectoryPoints(eng::Vec3(0, 0, 0), eng::Vec3(2, 3, 0),
                                                         150, 0.02f);
    arc.pop_back();
    EXPECT_EQ(t.positions, arc);
    EXPECT_FALSE(t.succeeded);
    EXPECT_EQ(t.GetColliderID(), "empty");
    EXPECT_EQ(t.initVel, Vec2(2, 3));
    EXPECT_EQ(t.GetVelocity(int(t.positions.size()) - 1), Vec2())
        << "no motion after the last point";
    EXPECT_NEAR(t.GetVelocity(0).x, 2, 1e-3f);
}

TEST_F(Planner, AWallWithNoBouncesLeftEndsThePathBeforeTheHitStep) {
    auto* wall = Box({0.95f, 0}, {0.2f, 4});
    Trajectory t = Plan({0, 0}, {5, 0}, 0);
    // 0.1 units a step: the ray from x = 0.8 (step 8) meets the wall's face at 0.85.
    ASSERT_EQ(t.positions.size(), 8u);
    EXPECT_NEAR(t.positions.back().x, 0.7f, 1e-5f);
    EXPECT_FALSE(t.succeeded);
    ASSERT_EQ(t.colliders.size(), 1u);
    EXPECT_EQ(t.colliders[0], wall);
    EXPECT_EQ(t.GetColliderID(), std::to_string(wall->id()));
}

TEST_F(Planner, ABounceTurnsThePathBackAndListsEveryWallInOrder) {
    auto* right = Box({2, 0}, {0.2f, 100});
    auto* left = Box({-2, 0}, {0.2f, 100});
    Trajectory t = Plan({0, 0}, {6, 4}, 8, Bouncy());
    ASSERT_GE(t.colliders.size(), 2u);
    ASSERT_LE(t.colliders.size(), 8u);
    EXPECT_EQ(t.colliders[0], right);
    EXPECT_EQ(t.colliders[1], left);
    EXPECT_EQ(t.positions.size(), 149u + t.colliders.size())
        << "each leg restarts at its bounce point";
    for (Vec2 p : t.positions) EXPECT_LT(std::fabs(p.x), 1.9f + 1e-3f) << "never inside a wall";
    EXPECT_EQ(t.GetColliderID().substr(0, std::to_string(right->id()).size()),
              std::to_string(right->id()));
}

TEST_F(Planner, ReachingAContactCountsOnlyAfterTheLastBounce) {
    // The path crosses the contact on its way to the wall, then comes back over empty space.
    Box({1, 0}, {0.2f, 8});
    auto* before = MakeContact<SurfaceContact>({0.5f, 0}, 0.08f);
    Archer* archer = Bouncy();
    Trajectory t = Plan({0, 0}, {5, 0}, 8, archer, 40);
    EXPECT_FALSE(t.succeeded);
    EXPECT_EQ(t.colliders.size(), 1u);
    Vec2 hitPoint{};
    int listed = 0;
    for (size_t i = 1; i < t.positions.size(); ++i)
        if (t.positions[i] == t.positions[i - 1]) hitPoint = t.positions[i], ++listed;
    EXPECT_GE(listed, 1) << "the point where the contact was met is listed twice";
    EXPECT_NEAR(hitPoint.x, 0.5f, 0.11f);

    // A contact met after the bounce makes it a success.
    MakeContact<SurfaceContact>({0.3f, -0.45f}, 0.1f);
    EXPECT_TRUE(Plan({0, 0}, {5, 0}, 8, archer, 40).succeeded);
    (void)before;
}

TEST_F(Planner, TheArchersOwnContactNeverMakesAPathSucceed) {
    Hub();
    auto* own = Surface({0, 0}, {Dir::Up}, true, 0.3f);
    Archer* archer = MakeArcher(own);
    EXPECT_FALSE(Plan({0, 0}, {0, 1}, 8, archer).succeeded)
        << "it rises and falls back through its own circle";
    EXPECT_TRUE(Plan({0, 0}, {0, 1}, 8, nullptr).succeeded) << "the same path for anyone else";
}

TEST_F(Planner, ATargetIsTheOnlyContactThatCounts) {
    auto* onTheWay = MakeContact<SurfaceContact>({0.4f, 0}, 0.1f);
    auto* target = MakeContact<SurfaceContact>({3, 3}, 0.1f);
    Vec2 v{2, 1};
    EXPECT_TRUE(Plan({0, 0}, v, 8).succeeded);
    EXPECT_FALSE(Plan({0, 0}, v, 8, nullptr, 150, target).succeeded);
    EXPECT_TRUE(Plan({0, 0}, v, 8, nullptr, 150, onTheWay).succeeded);
}

TEST_F(Planner, SceneryOnTheColliderLayerIsFlownThroughAndHidesContactsBehindIt) {
    Box({0.5f, 0}, {0.3f, 4}, false);
    MakeContact<SurfaceContact>({0.5f, 0}, 0.1f);
    Trajectory t = Plan({0, 0}, {5, 0}, 8, nullptr, 30);
    EXPECT_EQ(t.positions.size(), 29u);
    EXPECT_TRUE(t.colliders.empty());
    EXPECT_FALSE(t.succeeded) << "inside the scenery the contact test is skipped";
}

struct BounceCase {
    Vec2 v, n;
    float friction, bounciness;
    Vec2 expected;
};

TEST(SolveContact, ImpulseWithRestitutionAndCoulombFriction) {
    const BounceCase cases[] = {
        {{3, -4}, {0, 1}, 0, 0, {3, 0}},  // no bounce, no friction: the normal part goes
        {{3, -4}, {0, 1}, 0, 1, {3, 4}},  // full bounce: the normal part turns round
        {{3, -4},
         {0, 1},
         0.25f,
         0,
         {2, 0}},                          // friction takes at most 0.25 × |jn| = 1 off the slide
        {{3, -4}, {0, 1}, 10, 0, {0, 0}},  // strong friction stops the slide, never reverses it
        {{-2, 1}, {1, 0}, 0, 0.5f, {1, 1}},  // a wall facing right
        // A 45° wall facing up and right: the normal part (-2, -2) comes back at half, and
        // friction takes 0.25 × |jn| = 0.75 √2 off the slide (-1, 1), leaving a quarter of it.
        {{-3, -1}, {0.70710678f, 0.70710678f}, 0.25f, 0.5f, {0.75f, 1.25f}},
    };
    for (const BounceCase& c : cases) {
        for (float mass : {1.f, 3.f}) {
            Vec2 r = TrajectoryMapper::SolveContact(c.v, mass, c.friction, c.bounciness, c.n);
            EXPECT_NEAR(r.x, c.expected.x, 1e-5f)
                << c.friction << " " << c.bounciness << " m " << mass;
            EXPECT_NEAR(r.y, c.expected.y, 1e-5f)
                << c.friction << " " << c.bounciness << " m " << mass;
        }
    }
    Vec2 massless = TrajectoryMapper::SolveContact({3, -4}, 0, 0, 1, {0, 1});
    EXPECT_EQ(massless, Vec2(3, 4)) << "a body without mass bounces like any other";
}

TEST_F(Planner, TheSegmentTestsFindContactsAndWalls) {
    auto* c = MakeContact<SurfaceContact>({1, 0}, 0.1f);
    eng::Object* bare = e.CreateObject("Bare");
    bare->layer = 9;
    bare->SetPosition({3, 0, 0});
    bare->AddComponent<eng::CircleCollider2D>()->radius = 0.1f;
    Box({5, 0}, {0.2f, 1}, false);

    EXPECT_EQ(TrajectoryMapper::CheckForCollisions({0, 0}, {2, 0}), c);
    EXPECT_EQ(TrajectoryMapper::CheckForCollisions({0, 0}, {0.85f, 0}), nullptr)
        << "as long as the segment";
    EXPECT_EQ(TrajectoryMapper::CheckForCollisions({1.05f, 0}, {1.05f, 0}), c)
        << "a start inside counts";
    EXPECT_EQ(TrajectoryMapper::CheckForCollisions({2, 0}, {4, 0}), nullptr)
        << "a collider without a contact";
    EXPECT_TRUE(TrajectoryMapper::CheckForWalls({4, 0}, {6, 0})) << "any collider of the layer";
    EXPECT_FALSE(TrajectoryMapper::CheckForWalls({0, 0}, {4, 0}));
}

}  // namespace
}  // namespace archer_test
