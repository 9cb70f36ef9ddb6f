// The flight: catching contacts along the moved segment, the end of a path, falls and shakes,
// forced moves and the properties about falls.
#include "ArcherFixture.h"
#include "archer/ArcherContent.h"
#include "engine/Camera.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/Display.h"
#include "frame/camera/GameCamera.h"
#include "sound/SoundHub.h"

namespace archer_test {
namespace {

struct Flight : World {
    Archer* archer = nullptr;
    SurfaceContact* ground = nullptr;
    void Start(Contact* on, Vec2 at = {}) {
        Hub();
        archer = MakeArcher(on, at);
        Frames(3);
    }
    // Lets the flight run until it lands or `steps` pass; returns the steps it took.
    int Fly(int steps = 200) {
        for (int i = 0; i < steps; ++i) {
            if (!archer->isInFlight()) return i;
            Frames();
        }
        return steps;
    }
};

TEST_F(Flight, APathThatMeetsNoContactEndsWhereItsPointsRunOut) {
    ground = Surface({0, 0}, {Dir::Up});  // no snap: the archer rests exactly where the path ends
    Start(ground);
    Jump({-0.5f, -0.5f});
    Lyren::Trajectory path = archer->trajectory();
    ASSERT_EQ(path.positions.size(), 149u);
    int steps = Fly();
    EXPECT_FALSE(archer->isInFlight());
    EXPECT_EQ(archer->contact(), ground) << "it comes to rest on the contact it left";
    EXPECT_EQ(Vec2(archer->object->position()), path.positions.back());
    EXPECT_NEAR(steps, 150, 2);
    EXPECT_EQ(archer->falls(), 1) << "it ended far below where it started";
}

// A path can run out in the air (a re-plan is shorter than a launch's plan, a plan ends at a
// wall once its bounces are spent). The flight goes on from there until a contact catches her;
// only out of view, or going nowhere, does she go back to the contact she left.
TEST_F(Flight, APathThatRunsOutInTheAirFliesOnWhileSheIsInView) {
    enum class End { InView, OutOfView, Wedged };
    struct Case {
        const char* name;
        End end;
        bool caught;  // by the tuft on her way, else put back on the launch ledge's line
    } cases[] = {
        {"in view", End::InView, true},
        {"out of view", End::OutOfView, false},
        {"wedged in a wall", End::Wedged, false},
    };
    struct Scene : World {
        void TestBody() override {}
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene w;
        w.Hub();
        auto* ledge = w.Surface({0, 0}, {Dir::Up}, true);  // snaps her onto its line
        Archer* a = w.MakeArcher(ledge);
        w.Frames(3);
        w.Jump({-0.1f, -0.5f});
        std::vector<Vec2> plan = a->trajectory().positions;
        ASSERT_GT(plan.size(), 40u);
        auto* tuft = w.Surface(plan[35], {Dir::Up}, true);
        // Cut short in the air, before the tuft.
        Lyren::Trajectory cut = a->trajectory();
        cut.positions.resize(20);
        if (c.end == End::OutOfView) {
            eng::Object* cam = w.e.CreateObject("Camera");
            cam->tag = "MainCamera";
            cam->AddComponent<eng::Camera>();
            cam->SetPosition({0, -5, 0});
        }
        if (c.end == End::Wedged) {
            cut.positions.back() = {0.3f, 0.5f};
            w.Box({0.3f, 0.5f}, {0.2f, 0.2f});
        }
        a->SetTrajectory(cut);
        Vec2 end = cut.positions.back();
        for (int i = 0; i < 200 && a->isInFlight(); ++i) w.Frames();
        ASSERT_FALSE(a->isInFlight());
        EXPECT_EQ(a->contact(), c.caught ? static_cast<Contact*>(tuft) : ledge);
        Vec2 at = a->object->position();
        if (c.caught) {
            EXPECT_NEAR(at.y, plan[35].y, 1e-5f);
        } else {
            EXPECT_EQ(at, Vec2(end.x, 0)) << "where the ledge puts her, the last resort";
        }
    }
}

// A launch straight up is planned with a horizontal speed of rounding noise about zero; she keeps
// her facing through it, and still turns when a flight really changes its way.
TEST_F(Flight, SheFacesTheWayTheFlightGoesAndKeepsHerFacingStraightUp) {
    nlohmann::json tuning;
    ASSERT_TRUE(Lyren::ArcherContent::ReadJson("archer/archer.json", tuning));
    struct Case {
        const char* name;
        Vec2 pull;
        bool wall;                   // a wall to the right that she bounces back left off
        std::vector<float> facings;  // in the order they are shown
    } cases[] = {
        {"straight up", {0, -0.5f}, false, {1}},
        {"off a wall and back", {-0.5f, -0.3f}, true, {1, -1}},
    };
    struct Scene : World {
        void TestBody() override {}
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene w;
        w.Hub();
        if (c.wall) w.Box({0.9f, 0.5f}, {0.2f, 3});
        auto* ground = w.Surface({0.4f, 0}, {Dir::Up}, true);
        Archer* a = w.MakeArcher(ground, {0.4f, 0});
        Lyren::ArcherContent::ApplyArcherTuning(a->tuning, tuning, "archer/archer.json");
        a->collider->material.bounciness = 0.5f;
        a->renderer = w.e.CreateObject("Look", a->object)->AddComponent<eng::SpriteRenderer>();
        w.Frames(2);
        w.Jump(c.pull);
        std::vector<float> shown;
        for (int i = 0; i < 60 && a->isInFlight(); ++i) {
            w.Frames();
            if (!a->isInFlight()) break;  // standing, she faces her next aim
            float facing = a->renderer->object->localScale.x;
            if (shown.empty() || shown.back() != facing) shown.push_back(facing);
        }
        EXPECT_EQ(shown, c.facings);
    }
}

TEST_F(Flight, TheFirstStepAfterALandingTestsNothing) {
    ground = Surface({0, 0}, {Dir::Up}, true);
    Start(ground);
    const Vec2 unset = archer->collisionPos();    // standing, nothing was tested
    archer->TeleportToPoint(eng::Vec3(0, 0, 0));  // a landing ...
    Jump({0, -0.5f});                             // ... and a launch on the very next step
    EXPECT_EQ(archer->collisionPos(), unset);
    Frames();
    EXPECT_EQ(archer->collisionPos(), unset)
        << "the launch step is still within two of the landing";
    Frames();
    EXPECT_NE(archer->collisionPos(), unset);
}

TEST_F(Flight, GrassIsPassedRisingAndCatchesTheArcherFallingInsideIt) {
    ground = Surface({0, 0}, {Dir::Up}, true);
    auto* grass = Surface({0, 0.6f}, {Dir::Up}, true, 0.12f, 0.05f);
    Start(ground);
    Jump({0, -0.9f});  // straight up at 4.6 units a second: rises about 1 unit
    float highest = 0;
    bool passedRising = false;
    for (int i = 0; i < 200 && archer->isInFlight(); ++i) {
        Frames();
        float y = archer->object->position().y;
        if (y > 0.8f && archer->isInFlight()) passedRising = true;
        highest = std::max(highest, y);
    }
    EXPECT_TRUE(passedRising);
    EXPECT_GT(highest, 0.9f);
    EXPECT_EQ(archer->contact(), grass);
    EXPECT_FLOAT_EQ(archer->object->position().y, 0.6f);
}

TEST_F(Flight, TheContactLeftCannotCatchTheArcherDuringItsTimeout) {
    auto* ring = MakeContact<CircularContact>({0, 0}, 0.2f);
    Start(ring);
    Jump({0.5f, 0});  // sideways out of the ring; it is inside the circle for several steps
    Frames(4);
    EXPECT_TRUE(archer->isInFlight());
    EXPECT_NE(Vec2(archer->object->position()), Vec2(0, 0));
}

TEST_F(Flight, AContactPassedOnTheWayOutDoesNotEndTheFlight) {
    ground = Surface({0, 0}, {Dir::Up}, true);
    Start(ground);
    Vec2 pull{-0.5f, -0.5f};
    input->SimulateDown({0, 0});
    input->SimulateDrag(pull);
    // A neighbour whose circle holds the path's second point, where the plan repeats a point.
    Surface(archer->trajectory().positions[1], {Dir::Up}, true, 0.05f);
    input->SimulateDrag(pull);
    ASSERT_EQ(archer->trajectory().positions[1], archer->trajectory().positions[2]);
    input->SimulateUp(pull);
    Frames(3);
    EXPECT_TRUE(archer->isInFlight());
    EXPECT_GT(archer->object->position().y, 0.1f);
}

// The plan doubles the point of every step that meets a contact she can't take; in a shaft lined
// with ledges, and with the frame clock stepping two points at once, two still reads come in a
// row in mid-air. That is no rest: she flies on to the ledge her path leads to.
TEST_F(Flight, StillStepsWhereThePlanPassesContactsAreNoRest) {
    ground = Surface({0, 0}, {Dir::Up}, true);
    Start(ground);
    Jump({-0.1f, -0.5f});
    std::vector<Vec2> plan = archer->trajectory().positions;
    // A tuft on the way down, above the ledge she left.
    size_t k = 20;
    while (k + 1 < plan.size() && !(plan[k].y < plan[k - 1].y && plan[k].y < plan[10].y)) ++k;
    ASSERT_GT(plan[k].y, 0.1f);
    auto* tuft = Surface(plan[k], {Dir::Up}, true);
    Lyren::Trajectory passing = archer->trajectory();
    // Two contacts met on neighbouring steps, as the clock sees them: one point three times.
    passing.positions.insert(passing.positions.begin() + 10, 2, plan[10]);
    archer->SetTrajectory(passing);
    Fly();
    ASSERT_FALSE(archer->isInFlight());
    EXPECT_EQ(archer->contact(), tuft) << "put back on the ledge she left";
    EXPECT_NEAR(archer->object->position().y, plan[k].y, 1e-5f);
}

TEST_F(Flight, ARingCaughtInFlightHoldsTheArcherAtItsCentre) {
    ground = Surface({0, 0}, {Dir::Up}, true);
    Start(ground);
    Lyren::Trajectory path = Lyren::TrajectoryMapper::ComputeTrajectory(
        {0, 0}, archer->flier(), {3, 3}, 150, {}, 8, nullptr);
    auto* ring = MakeContact<CircularContact>(path.positions[20] + Vec2(0.03f, -0.04f), 0.1f);
    Jump({-0.6f, -0.6f});
    Fly();
    EXPECT_EQ(archer->contact(), ring);
    EXPECT_EQ(Vec2(archer->object->position()), ring->position());
}

TEST_F(Flight, TouchingAWallOnTheWayIsHeard) {
    Lyren::SoundHub* sound = Lyren::SoundHub::Create(e);
    ground = Surface({0, 0}, {Dir::Up}, true);
    Box({0.6f, 0.5f}, {0.2f, 2});
    Start(ground);
    archer->a_nudge = sound->Clip("wall_touch");
    ASSERT_TRUE(archer->a_nudge);
    Jump({-0.6f, -0.3f});
    bool heard = false;
    for (int i = 0; i < 30 && !heard; ++i) {
        Frames();
        heard = sound->SFXSource->isPlaying();
    }
    EXPECT_TRUE(heard);
    EXPECT_FALSE(archer->trajectory().colliders.empty())
        << "the sound only follows the planned bounce";
}

TEST_F(Flight, LandingMoreThanATenthBelowTheLastRestIsAFall) {
    ground = Surface({0, 0}, {}, false);
    Start(ground);
    for (auto [below, fall] : {std::pair{0.1f, false}, {0.11f, true}}) {
        archer->TeleportToPoint(eng::Vec3(0, 0, 0));  // resting at 0 first
        archer->SetFalls(0);
        archer->object->SetPosition({0, -below, 0});
        archer->TeleportToPoint(eng::Vec3(0, -below, 0));
        EXPECT_EQ(archer->falls(), fall ? 1 : 0) << below;
        EXPECT_EQ(archer->lastSafePos(), Vec2(0, -below));
    }
}

// The thud of a landing is as loud as the fall from the flight's highest point was high.
TEST_F(Flight, ALandingThudsAsLoudAsTheFallWasHigh) {
    ground = Surface({0, 0}, {Dir::Up}, true);
    Start(ground);
    const float value = 0.5f, volume = 0.8f;
    archer->a_land = Clip("thud", value, volume);
    archer->tuning.thudHeights = {0, 3.2f};
    archer->tuning.thudVolumes = {0.25f, 1};
    ASSERT_EQ(archer->highestAirbornePos(), Vec2(0, 0)) << "no flight yet, and landings keep it";
    for (auto [drop, share] :
         {std::pair{-0.5f, 0.25f}, {0.f, 0.25f}, {1.6f, 0.625f}, {3.2f, 1.f}, {6.f, 1.f}}) {
        sound->SFXSource->Stop();
        archer->TeleportToPoint(eng::Vec3(0, -drop, 0));
        EXPECT_NEAR(Heard(), value * volume * share, 1e-4f) << drop;
    }

    // A flight's landing: up from the ground and back onto it.
    sound->SFXSource->Stop();
    archer->TeleportToPoint(eng::Vec3(0, 0, 0));
    sound->SFXSource->Stop();
    Jump({0, -0.6f});
    Fly();
    ASSERT_EQ(archer->contact(), ground);
    float high = archer->highestAirbornePos().y;
    ASSERT_GT(high, 0.3f);
    EXPECT_NEAR(Heard(), value * volume * (0.25f + 0.75f * high / 3.2f), 1e-3f);
}

TEST_F(Flight, ALongDropShakesTheCameraWithItsLength) {
    ground = Surface({0, 0}, {});
    eng::Object* camObj = e.CreateObject("Camera");
    camObj->tag = "MainCamera";
    camObj->AddComponent<eng::Camera>();
    auto* cam = camObj->AddComponent<Lyren::GameCamera>();
    Start(ground);
    hub->gameCam = cam;
    for (auto [drop, shakes] : {std::pair{1.28f, false}, {3.2f, true}}) {
        cam->shakeAnimation.animating = false;
        archer->TeleportToPoint(eng::Vec3(0, 0, 0));  // resting at 0 first, unshaken
        ASSERT_FALSE(cam->shakeAnimation.animating);
        ASSERT_EQ(archer->highestAirbornePos(), Vec2(0, 0));
        archer->object->SetPosition({0, -drop, 0});
        archer->TeleportToPoint(eng::Vec3(0, -drop, 0));
        EXPECT_EQ(cam->shakeAnimation.animating, shakes) << drop;
        if (shakes) {
            EXPECT_NEAR(cam->shakeAnimation.targetValue, 5 * 0.01f, 1e-5f);
        }
    }
}

TEST_F(Flight, TheFallPropertiesReadTheContactsAndThePlannedPath) {
    ground = Surface({0, 3}, {Dir::Up}, true);
    auto* low = Surface({0, -0.5f}, {Dir::Up}, true);
    Start(ground, {0, 3});
    EXPECT_EQ(archer->previousFallDistance(), 0) << "only one contact held so far";
    // A path re-planned in mid-air, as after a screen change.
    archer->SetTrajectory(Lyren::TrajectoryMapper::ComputeTrajectory({0, 2.5f}, archer->flier(), {},
                                                                     150, {}, 8, nullptr));
    EXPECT_EQ(archer->getTrajectoryTerminalPosition(), Vec2(0, -0.5f));
    EXPECT_FLOAT_EQ(archer->fallingDistance(), 3.5f);
    EXPECT_TRUE(archer->fallingFromHeight());
    archer->HitchToContact(low, true);
    EXPECT_FLOAT_EQ(archer->previousFallDistance(), 3.5f);
    EXPECT_TRUE(archer->fellFromHeight());
}

TEST_F(Flight, AForcedJumpReplacesThePathInFlightWithoutMovingTheArcher) {
    ground = Surface({0, 0}, {Dir::Up}, true);
    Start(ground);
    Jump({0, -0.5f});
    Frames(3);
    Vec2 here = archer->object->position();
    archer->ForceJump({0.5f, 0.5f}, {1.5f, 0.5f}, 0.8f);
    EXPECT_TRUE(archer->isInFlight());
    EXPECT_EQ(archer->trajectory().positions.front(), Vec2(0.5f, 0.5f));
    EXPECT_NEAR(archer->trajectory().initVel.Magnitude(), 4, 1e-4f);
    EXPECT_GT(archer->trajectory().initVel.y, archer->trajectory().initVel.x) << "the high arc";
    EXPECT_EQ(Vec2(archer->object->position()), here);
    archer->FinishLevel({0.5f, 0.5f}, {1.5f, 0.5f});
    EXPECT_TRUE(archer->paused());
}

TEST_F(Flight, TheStartingContactIsTheNearestReachedOne) {
    auto* far = Surface({2, 0}, {});
    auto* nearButNew = Surface({0.3f, 0}, {});
    auto* nearReached = Surface({0.5f, 0}, {});
    nearReached->reached = true;
    Start(far, {0, 0});
    archer->object->SetPosition({0, 0, 0});
    archer->SetupFirstFragment(true);
    EXPECT_EQ(archer->contact(), nearReached);
    EXPECT_EQ(archer->anchorPosition(), Vec2(0.5f, 0));
    archer->SetupFirstFragment(false);
    EXPECT_EQ(archer->contact(), nearButNew);
}

TEST_F(Flight, ScreenShiftsAndTheViewEdges) {
    ground = Surface({0, 0}, {});
    eng::Object* camObj = e.CreateObject("Camera");
    camObj->tag = "MainCamera";
    camObj->AddComponent<eng::Camera>();
    Start(ground);
    archer->ShiftScreen({0, 2, 0});
    EXPECT_EQ(Vec2(archer->object->position()), Vec2(0, 3.2f));
    EXPECT_EQ(archer->anchorPosition(), Vec2(0, 3.2f));
    EXPECT_TRUE(archer->IsOffScreenUp());
    archer->object->SetPosition({0, 1.6f, 0});
    EXPECT_FALSE(archer->IsOffScreenUp()) << "the top edge itself is on screen";
    archer->object->SetPosition({0, -1.7f, 0});
    EXPECT_TRUE(archer->IsOffScreenDown());
}

}  // namespace
}  // namespace archer_test
