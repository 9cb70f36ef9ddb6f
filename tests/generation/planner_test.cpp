// The path planner: free flight, bounces off level walls, the contacts a path reaches, the
// bounce impulse and the two segment tests, all planned with plain values.
#include <cmath>
#include <functional>
#include <string>

#include "PlannerFixture.h"
#include "engine/physics/CompositeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "frame/Helpers.h"
#include "generation/GroundGrid.h"
#include "generation/PlanShortcuts.h"

namespace planner_test {
namespace {

using Planner = PlannerWorld;

TEST_F(Planner, AFreeFlightIsTheSampledArcWithoutItsLastPoint) {
    // The plan runs the default 150 steps of 0.02 s, so with nothing in the way it must match the
    // helper's arc point for point once that arc's last point is dropped, leaving 149.
    Trajectory t = Plan({0, 0}, {2, 3}, 8);
    auto arc = Lyren::Helpers::DetermineTrajectoryPoints(eng::Vec3(0, 0, 0), eng::Vec3(2, 3, 0),
                                                         150, 0.02f);
    arc.pop_back();
    EXPECT_EQ(t.positions, arc);
    EXPECT_FALSE(t.succeeded);
    EXPECT_EQ(t.GetColliderID(), "empty");
    EXPECT_EQ(t.initVel, Vec2(2, 3));
    // The last index has no following point to move towards and gives zero. At index 0 the x part
    // is the one compared, because gravity changes y during the step but leaves x at its launch
    // value.
    EXPECT_EQ(t.GetVelocity(int(t.positions.size()) - 1), Vec2())
        << "no motion after the last point";
    EXPECT_NEAR(t.GetVelocity(0).x, 2, 1e-3f);
}

TEST_F(Planner, AWallWithNoBouncesLeftEndsThePathBeforeTheHitStep) {
    auto* wall = Box({0.95f, 0}, {0.2f, 4});
    Trajectory t = Plan({0, 0}, {5, 0}, 0);
    // 0.1 units a step: the ray from x = 0.8 (step 8) meets the wall's face at 0.85.
    ASSERT_EQ(t.positions.size(), 8u);
    // Points 0 to 7 are kept, so the last is 7 × 0.1 = 0.7. The point at 0.8, from which the ray
    // met the wall, is dropped. The wall is still listed in the colliders although no bounce was
    // left to spend on it.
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
    // An unbroken plan of 150 steps keeps 149 points and each bounce adds one, so two walls give
    // 151 and three give 152.
    EXPECT_EQ(t.positions.size(), 149u + t.colliders.size())
        << "each leg restarts at its bounce point";
    // The walls are centred at ±2 and 0.2 wide, which puts their inner faces at ±1.9. The extra
    // 0.001 leaves room for rounding at a bounce point lying on a face.
    for (Vec2 p : t.positions) EXPECT_LT(std::fabs(p.x), 1.9f + 1e-3f) << "never inside a wall";
    // The ids of several colliders are joined in order of contact. Checking just the prefix pins
    // the first wall without fixing how the rest is written.
    EXPECT_EQ(t.GetColliderID().substr(0, std::to_string(right->id()).size()),
              std::to_string(right->id()));
}

// The flier's material shapes every bounce; its mass cancels out of the impulse.
TEST_F(Planner, BouncesFollowTheFliersMaterial) {
    Box({0, -0.5f}, {4, 0.2f});
    // Flies one launch at a floor whose top is y = -0.4 and returns the plan's last point. Falling
    // at 3, it drops at least 0.06 a step, so it lands within seven of the 30 steps and the rest
    // show what the one bounce did.
    auto lastPoint = [&](float mass, float friction, float bounciness) {
        Flier f = Plain();
        f.mass = mass;
        f.friction = friction;
        f.bounciness = bounciness;
        return Plan({0, 0}, {1, -3}, 1, f, 30).positions.back();
    };
    // The arguments are mass, friction and bounciness. Each comparison below changes one of them:
    // dead and bouncy differ in bounciness, bouncy and rough in friction, and heavy repeats bouncy
    // at three times the mass.
    Vec2 dead = lastPoint(1, 0, 0), bouncy = lastPoint(1, 0, 1), rough = lastPoint(1, 1, 1);
    EXPECT_GT(bouncy.y, dead.y + 0.2f) << "bounciness sends it back up";
    EXPECT_LT(rough.x, bouncy.x - 0.1f) << "friction takes the slide";
    Vec2 heavy = lastPoint(3, 0, 1);
    EXPECT_NEAR(heavy.x, bouncy.x, 1e-5f);
    EXPECT_NEAR(heavy.y, bouncy.y, 1e-5f);
}

TEST_F(Planner, ReachingAContactCountsOnlyAfterTheLastBounce) {
    // The path crosses the contact on its way to the wall, then comes back over empty space.
    Box({1, 0}, {0.2f, 8});
    // The circle spans x = 0.42 to 0.58, ahead of the wall's face at 0.9, so the contact is met
    // first and the bounce afterwards takes that success away. The contact isn't listed among the
    // colliders, which is why their count stays at 1.
    Circle({0.5f, 0}, 0.08f);
    Trajectory t = Plan({0, 0}, {5, 0}, 8, Bouncy(), 40);
    EXPECT_FALSE(t.succeeded);
    EXPECT_EQ(t.colliders.size(), 1u);
    Vec2 hitPoint{};
    int listed = 0;
    // Keeps the last point that equals the one before it. The bounce at x = 0.9 comes later than
    // the contact, so a repeat made there would overwrite hitPoint and fail the check against 0.5.
    // The tolerance of 0.11 is just over one step of 0.1.
    for (size_t i = 1; i < t.positions.size(); ++i)
        if (t.positions[i] == t.positions[i - 1]) hitPoint = t.positions[i], ++listed;
    EXPECT_GE(listed, 1) << "the point where the contact was met is listed twice";
    EXPECT_NEAR(hitPoint.x, 0.5f, 0.11f);

    // A contact met after the bounce makes it a success.
    Circle({0.3f, -0.45f}, 0.1f);
    // The same plan in the same world, with the first circle still in place, so the added circle
    // alone turns the result. It lies lower because the flier has been falling by the time it
    // comes back.
    EXPECT_TRUE(Plan({0, 0}, {5, 0}, 8, Bouncy(), 40).succeeded);
}

TEST_F(Planner, TheContactAFlightStartsFromNeverMakesItSucceed) {
    auto* own = Circle({0, 0}, 0.3f);
    Flier standing = Plain();
    // The flier starts at the centre of this circle. The start contact is given as the object that
    // holds the collider, not as the collider itself.
    standing.startContact = own->object;
    EXPECT_FALSE(Plan({0, 0}, {0, 1}, 8, standing).succeeded)
        << "it rises and falls back through its own circle";
    // This control shows that the path does meet the circle, so the failure above comes from the
    // start contact being left out and not from a flight that misses.
    EXPECT_TRUE(Plan({0, 0}, {0, 1}, 8).succeeded) << "the same path from anywhere else";
}

TEST_F(Planner, OnlyWhatTheFlierCallsAContactCounts) {
    Circle({0.4f, 0}, 0.1f, false);  // on the contact layer, but no contact's
    Vec2 v{2, 1};
    EXPECT_FALSE(Plan({0, 0}, v, 8).succeeded);
    // The circle and the launch are the same as above, and only the flier differs. Plain() refuses
    // a circle that belongs to no contact, while a default Flier has no such test to refuse it
    // with.
    EXPECT_TRUE(Plan({0, 0}, v, 8, Flier{}).succeeded) << "a flier that asks nothing takes any";
}

TEST_F(Planner, ATargetIsTheOnlyContactThatCounts) {
    auto* onTheWay = Circle({0.4f, 0}, 0.1f);
    // Out of reach for this launch: at 2 across and 1 up, the flight is at most 1.5 high when it
    // gets to x = 3, even before gravity pulls it down.
    auto* target = Circle({3, 3}, 0.1f);
    Vec2 v{2, 1};
    // Without a target the circle on the way is enough. Naming the far one must make the same
    // touch worthless, and naming the near one must make it count again.
    EXPECT_TRUE(Plan({0, 0}, v, 8).succeeded);
    EXPECT_FALSE(Plan({0, 0}, v, 8, Plain(), 150, target->object).succeeded);
    EXPECT_TRUE(Plan({0, 0}, v, 8, Plain(), 150, onTheWay->object).succeeded);
}

TEST_F(Planner, SceneryOnTheColliderLayerIsFlownThroughAndHidesContactsBehindIt) {
    // The false makes a box that isn't level wall. It spans x = 0.35 to 0.65 and so wholly covers
    // the circle, which spans 0.4 to 0.6.
    Box({0.5f, 0}, {0.3f, 4}, false);
    Circle({0.5f, 0}, 0.1f);
    Trajectory t = Plan({0, 0}, {5, 0}, 8, Plain(), 30);
    // 30 steps less the last point give 29. A bounce would have added a point and a stop would
    // have left fewer, so this count shows the box didn't disturb the flight.
    EXPECT_EQ(t.positions.size(), 29u);
    EXPECT_TRUE(t.colliders.empty());
    EXPECT_FALSE(t.succeeded) << "inside the scenery the contact test is skipped";
}

// One row holds the velocity going in, the unit normal pointing out of the wall, the material and
// the velocity that must come out. Mass isn't a column because every row has to hold for more than
// one.
struct BounceCase {
    Vec2 v, n;
    float friction, bounciness;
    Vec2 expected;
};

TEST(SolveContact, ImpulseWithRestitutionAndCoulombFriction) {
    // Per unit of mass, the normal impulse is (1 + bounciness) times the speed into the wall, and
    // friction may take up to friction times that from the slide. With friction 10 and speed 4 the
    // limit is 40, yet only the slide of 3 is there to take, so the result is zero and not a push
    // backwards.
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
    // Zero must not reach a division by mass, which would leave no finite velocity. The answer is
    // the one the full bounce row gives.
    Vec2 massless = TrajectoryMapper::SolveContact({3, -4}, 0, 0, 1, {0, 1});
    EXPECT_EQ(massless, Vec2(3, 4)) << "a body without mass bounces like any other";
}

TEST_F(Planner, TheSegmentTestsFindContactsAndWalls) {
    // Everything lies on the x axis: this circle covers 0.9 to 1.1, the bare one 2.9 to 3.1 and
    // the box 4.9 to 5.1. The segments below are chosen to end in the gaps, or to start inside.
    auto* c = Circle({1, 0}, 0.1f);
    auto* bare = Circle({3, 0}, 0.1f, false);
    Box({5, 0}, {0.2f, 1}, false);

    EXPECT_EQ(TrajectoryMapper::CheckForCollisions({0, 0}, {2, 0}), c);
    EXPECT_EQ(TrajectoryMapper::CheckForCollisions({0, 0}, {0.85f, 0}), nullptr)
        << "as long as the segment";
    EXPECT_EQ(TrajectoryMapper::CheckForCollisions({1.05f, 0}, {1.05f, 0}), c)
        << "a start inside counts";
    EXPECT_EQ(TrajectoryMapper::CheckForCollisions({2, 0}, {4, 0}), bare)
        << "any collider of the layer: whose it is, is the caller's question";
    EXPECT_TRUE(TrajectoryMapper::CheckForWalls({4, 0}, {6, 0})) << "any collider of the layer";
    // This segment crosses both circles and stops short of the box, so it also shows that
    // colliders on the contact layer don't count as walls.
    EXPECT_FALSE(TrajectoryMapper::CheckForWalls({0, 0}, {4, 0}));
}

// Plans in a row share what they read of the world, yet each flies the world as it stands when
// it is made, as a plan asking Box2D for every ray does: after a wall moves, goes, comes and a
// contact goes.
TEST_F(Planner, EachPlanFliesTheWorldAsItStandsNow) {
    auto* wall = Box({1, 0}, {0.2f, 4});
    auto* contact = Circle({-0.6f, 0.29f}, 0.15f);
    const bool shortcuts = Lyren::PlanShortcuts::enabled;
    // The switch is global, so it is put back after each plan and no later test inherits it. With
    // quick false the plan asks Box2D for its rays and serves as the reference.
    auto plan = [&](bool quick) {
        Lyren::PlanShortcuts::enabled = quick;
        Trajectory t = Plan({0, 0}, {5, 3}, 2, Bouncy());
        Lyren::PlanShortcuts::enabled = shortcuts;
        return t;
    };
    // The reference is flown when this is called, not when the checked plan was made. Call it
    // before changing the world again, or the two plans will have flown different worlds.
    auto expectAsBox2D = [&](const Trajectory& t, const char* after) {
        Trajectory want = plan(false);
        EXPECT_EQ(t.colliders, want.colliders) << after;
        EXPECT_EQ(t.succeeded, want.succeeded) << after;
        EXPECT_EQ(t.positions, want.positions) << after;
    };
    Trajectory before = plan(true);
    ASSERT_EQ(before.colliders, std::vector<eng::Collider*>{wall});
    EXPECT_TRUE(before.succeeded);
    expectAsBox2D(before, "at first");

    // Setting the position changes the object, and SyncTransforms carries it over to the physics
    // world, so it has to come before the next plan. The inequality below proves the move
    // mattered; otherwise a stale plan could pass.
    wall->object->SetPosition({1.5f, 0, 0});
    physics.SyncTransforms();
    Trajectory moved = plan(true);
    EXPECT_NE(moved.positions, before.positions);
    expectAsBox2D(moved, "the wall moved");

    wall->SetEnabled(false);
    // No sync or physics step comes between switching the collider off and this plan, so the
    // change has to be seen at once.
    Trajectory gone = plan(true);
    EXPECT_TRUE(gone.colliders.empty());
    expectAsBox2D(gone, "the wall switched off");

    auto* other = Box({0.8f, 0}, {0.2f, 4});
    Trajectory back = plan(true);
    EXPECT_EQ(back.colliders, std::vector<eng::Collider*>{other});
    expectAsBox2D(back, "another wall added");

    contact->SetEnabled(false);
    Trajectory unreached = plan(true);
    EXPECT_FALSE(unreached.succeeded);
    expectAsBox2D(unreached, "the contact switched off");
}

// Whatever changes between two plans, the second flies the world as it then stands, as a plan
// asking Box2D for every ray does: a wall on a kinematic body, the ground as the screen writer
// leaves it (tiles merged and registered for its grid) and a contact, each changed one way.
TEST(PlannerWorldEdits, EachEditIsSeenByTheNextPlan) {
    struct World : PlannerScene {
        eng::BoxCollider2D* wall = Box({1, 0}, {0.2f, 4});
        // Members are initialised in the order they are declared, so the wall has to stay above
        // the carrier, which is added to the wall's object.
        eng::Rigidbody2D* carrier = wall->object->AddComponent<eng::Rigidbody2D>();
        eng::CircleCollider2D* contact = Circle({-0.6f, 0.29f}, 0.15f);
        eng::Object* ground = e.CreateObject("Ground");
        eng::CompositeCollider2D* merged = nullptr;
        const float kTile = 0.16f;

        World() {
            // A kinematic body isn't pulled by gravity and goes where MovePosition sends it, so
            // the physics step in one of the edits moves the wall by that call alone.
            carrier->SetBodyType(eng::RigidbodyType2D::Kinematic);
            ground->layer = kWallLayer;
            ground->tag = TrajectoryMapper::kWallTag;
            ground->AddComponent<eng::Rigidbody2D>()->SetBodyType(eng::RigidbodyType2D::Static);
            merged = ground->AddComponent<eng::CompositeCollider2D>();
            // 25 tiles of 0.16 make a floor 4 long, from x = -3.2 to 0.8. They must exist before
            // the geometry is merged, and the merged floor is what gets registered for its grid.
            for (int i = 0; i < 25; ++i) Tile(i, 0);
            merged->GenerateGeometry();
            e.GetModule<Lyren::GroundGrids>().Register(*merged);
        }
        // A floor of tiles from x = -3.2, its top at y = -1.
        eng::BoxCollider2D* Tile(int i, int j) {
            eng::Object* o = e.CreateObject("Tile", ground);
            o->layer = kWallLayer;
            // Gives the tile's centre, relative to the ground. Tile (5, 1) sits at (-2.32, -0.92),
            // so it covers x = -2.4 to -2.24 and raises the top there from -1 to -0.84.
            o->localPosition = {-3.2f + (float(i) + 0.5f) * kTile, -1.08f + float(j) * kTile, 0};
            auto* b = o->AddComponent<eng::BoxCollider2D>();
            b->size = {kTile, kTile};
            b->usedByComposite = true;
            return b;
        }
        // Leaves the switch as it set it; the test restores the old value after its last edit.
        Trajectory Fly(bool shortcuts) {
            Lyren::PlanShortcuts::enabled = shortcuts;
            return Plan({0, 0}, {5, 3}, 2, Bouncy());
        }
    };
    struct Edit {
        const char* name;
        std::function<void(World&)> edit;
    };
    auto moved = [](eng::Object* o, Vec2 to) {
        o->SetPosition({to.x, to.y, 0});
        o->engine().GetModule<eng::Physics2D>().SyncTransforms();
    };
    const Edit edits[] = {
        {"the wall moved",
         [&](World& w) {
             moved(w.wall->object, {1.3f, 0});
         }},
        {"the wall turned",
         [](World& w) {
             w.wall->object->SetRotation(25);
             w.physics.SyncTransforms();
         }},
        {"the wall widened",
         [](World& w) {
             // Widening about the centre brings the near face from 0.9 to 0.7 without moving the
             // object. The offset in the next edit likewise shifts the face, to 1.2, with the
             // object staying put.
             w.wall->size = {0.6f, 4};
             w.physics.SyncTransforms();
         }},
        {"the wall's shape shifted",
         [](World& w) {
             w.wall->offset = {0.3f, 0};
             w.physics.SyncTransforms();
         }},
        {"the wall switched off", [](World& w) { w.wall->SetEnabled(false); }},
        {"the wall's object switched off", [](World& w) { w.wall->object->SetActive(false); }},
        {"the wall destroyed", [](World& w) { w.e.DestroyImmediate(w.wall->object); }},
        {"the wall on another layer",
         [](World& w) {
             w.wall->object->layer = 0;
             w.physics.SyncTransforms();
         }},
        {"the wall no longer level wall", [](World& w) { w.wall->object->tag = "Untagged"; }},
        {"another wall",
         [](World& w) {
             w.Box({0.6f, 0}, {0.2f, 4});
         }},
        {"the wall carried by a step",
         [](World& w) {
             // MovePosition takes effect during the step, so this edit moves the wall through the
             // simulation and not through SyncTransforms.
             w.carrier->MovePosition({1.3f, 0.5f});
             w.physics.Step(0.02f);
         }},
        {"the wall's body out of the simulation", [](World& w) { w.carrier->SetSimulated(false); }},
        {"a floor tile taken", [](World& w) { w.e.DestroyImmediate(w.ground->children()[5]); }},
        {"a tile laid on the floor", [](World& w) { w.Tile(5, 1); }},
        {"the floor moved",
         [&](World& w) {
             moved(w.ground, {0, 0.3f});
         }},
        {"the floor parked", [](World& w) { w.ground->SetActive(false); }},
        {"the contact moved",
         [&](World& w) {
             moved(w.contact->object, {-0.6f, 1.5f});
         }},
        {"the contact switched off", [](World& w) { w.contact->SetEnabled(false); }},
        {"the gravity changed",
         [](World& w) {
             w.physics.SetGravity({0, -7});
         }},
    };
    const bool shortcuts = Lyren::PlanShortcuts::enabled;
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        // A new world for each edit, so no edit builds on the one before. The first plan runs with
        // shortcuts on, giving anything they keep the chance to be out of date by the second.
        World w;
        const Trajectory before = w.Fly(true);
        EXPECT_EQ(before.colliders.size(), 2u) << "off the wall and the floor";
        edit.edit(w);
        const Trajectory after = w.Fly(true);
        const Trajectory want = w.Fly(false);
        EXPECT_EQ(after.colliders, want.colliders);
        EXPECT_EQ(after.succeeded, want.succeeded);
        EXPECT_EQ(after.positions, want.positions);
        // Guards against an edit that misses the path, which would pass without testing anything.
        // It holds for the contact edits too, since a contact that is met lists its point twice
        // and one no longer met doesn't.
        EXPECT_NE(want.positions, before.positions) << "the edit changes the flight";
    }
    Lyren::PlanShortcuts::enabled = shortcuts;
}

}  // namespace
}  // namespace planner_test
