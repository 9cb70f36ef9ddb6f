// Contacts: which approaches a surface accepts, where contacts put the archer, the timeout of the
// contact launched from, and the ring's sparkles.
#include "ArcherFixture.h"
#include "archer/SparkleEmitter.h"
#include "engine/physics/PointEffector2D.h"
#include "engine/render/SpriteRenderer.h"

namespace archer_test {
namespace {

// Checks the acceptance rule on a bare SurfaceContact without a scene, then live contacts around
// an archer who already stands on a ledge at the origin. The scene tests set fields or move her by
// hand and then step frames, because timeouts, effectors, sparkles and the connecting line follow
// from the frame update, while hitching takes effect within the call.
struct HitchCase {
    std::vector<Dir> directions;
    Vec2 velocity;
    bool accepts;
};

// The order of the list makes no difference: Up is asked before Left and Left before Right, and
// the first one listed gives the whole answer. So {Right, Left} refuses (0.1, 0), which Right
// alone accepts.
TEST(SurfaceContactRule, OnlyTheFirstListedDirectionInItsPriorityCounts) {
    const HitchCase cases[] = {
        {{Dir::Up, Dir::Left}, {0, -0.1f}, true},  // falling: Up decides
        {{Dir::Left, Dir::Up},
         {-0.1f, 0.1f},
         false},                     // moving left but rising: Left is never asked
        {{Dir::Up}, {0, 0}, false},  // no vertical motion is never "down"
        {{Dir::Down}, {0, 0.1f}, true},
        {{Dir::Right, Dir::Left}, {0.1f, 0}, false},  // Left comes before Right
        {{Dir::Right}, {0.1f, 0}, true},
        {{}, {0, 0}, true},  // nothing listed: anything, even standing still
        {{}, {0.3f, 0.3f}, true},
    };
    for (const HitchCase& c : cases) {
        SurfaceContact s;
        s.directions = c.directions;
        EXPECT_EQ(s.Accepts(c.velocity), c.accepts) << c.velocity.x << ", " << c.velocity.y;
    }
}

struct Contacts : World {
    Archer* archer = nullptr;
    SurfaceContact* start = nullptr;
    void SetUp() override {
        Hub();
        start = Surface({0, 0}, {Dir::Up});
        archer = MakeArcher(start);
        Frames();
    }
};

TEST_F(Contacts, ARingPutsTheArcherAtItsCentreAndAPlainSurfaceWhereItTouched) {
    auto* ring = MakeContact<CircularContact>({1, 1}, 0.15f);
    auto* plain = Surface({3, 1}, {});
    auto* snapping = Surface({5, 1}, {}, true);
    const std::tuple<Contact*, Vec2, Vec2> cases[] = {
        {ring, {1.1f, 0.9f}, {1, 1}},
        {plain, {3.05f, 1.04f}, {3.05f, 1.04f}},
        {snapping, {5.05f, 1.04f}, {5.05f, 1}},
    };
    // The ring overrides both coordinates and the plain surface neither. The snapping one corrects
    // only the height, so (5.05, 1.04) becomes (5.05, 1).
    for (auto [c, touched, rest] : cases) {
        archer->object->SetPosition({touched.x, touched.y, 0});
        archer->HitchToContact(c, false);
        EXPECT_EQ(Vec2(archer->object->position()), rest);
        EXPECT_EQ(archer->contact(), c);
    }
    archer->HitchToContact(snapping, true);
    EXPECT_EQ(Vec2(archer->object->position()), Vec2(5, 1)) << "a teleport goes to the anchor";
}

TEST_F(Contacts, TheEffectorOfTheContactLeftComesBackAfterItsTimeoutOnlyIfItWasTimedOut) {
    auto* effector = start->object->AddComponent<eng::PointEffector2D>();
    start->pointEffector = effector;
    auto* landed = Surface({2, 0}, {});
    landed->pointEffector = landed->object->AddComponent<eng::PointEffector2D>();

    // Both effectors are blocked, but only this contact is timed out as well, which is the one
    // difference between them.
    start->TimeOut();
    start->BlockEffector();
    landed->BlockEffector();
    Frames(5);  // 0.1 s
    EXPECT_FALSE(effector->enabled());
    EXPECT_FALSE(start->active());
    Frames(6);  // past 0.2 s
    EXPECT_TRUE(start->active());
    Frames();
    EXPECT_TRUE(effector->enabled()) << "back on the step after the timeout ends";
    // Another 0.6 s, three times the timeout, gives the landed contact's effector ample time to
    // come back if anything were to switch it on.
    Frames(30);
    EXPECT_FALSE(landed->pointEffector->enabled()) << "blocked without a timeout stays off";
}

TEST_F(Contacts, ARingSparklesOnlyWhenReachedAndTheArcherIsNear) {
    auto* ring = MakeContact<CircularContact>({1, 0});
    ring->particleSystem = ring->object->AddComponent<Lyren::SparkleEmitter>();
    // The limit of 4 is itself too far: 3.99 still sparkles and 4 does not. The last case is near
    // enough but not reached.
    const std::tuple<bool, float, float> cases[] = {
        {true, 1, 30}, {true, 3.99f, 30}, {true, 4, 0}, {false, 1, 0}};
    for (auto [reached, distance, rate] : cases) {
        ring->reached = reached;
        archer->object->SetPosition({1 - distance, 0, 0});
        Frames();
        EXPECT_EQ(ring->particleSystem->rateOverTime, rate) << reached << " at " << distance;
    }
    // The last two cases emit nothing, so the sparkles still alive come from the first two: a rate
    // of 0 doesn't clear them.
    EXPECT_GT(ring->particleSystem->aliveCount(), 0);
}

TEST_F(Contacts, TheConnectingLineSpansTheGapToTheLinkedContact) {
    auto* ring = MakeContact<CircularContact>({0, 2});
    auto* other = Surface({3, 6}, {});
    ring->connectingContact = other;
    // Two pixels at 100 to the unit make it 0.02 wide, and the pivot on its left edge lets it
    // stretch away from the ring.
    auto sprite = eng::Sprite::Create(eng::Texture::Create(2, 4), {0, 0, 2, 4}, {0, 0.5f}, 100);
    eng::Object* lineObj = e.CreateObject("Line", ring->object);
    ring->line = lineObj->AddComponent<eng::SpriteRenderer>(sprite);
    eng::Object* joinObj = e.CreateObject("Join", ring->object);
    ring->connectingLine = joinObj->AddComponent<eng::SpriteRenderer>(sprite);
    Frames();
    EXPECT_FALSE(lineObj->activeSelf());
    EXPECT_TRUE(joinObj->activeSelf());
    // From (0, 2) to (3, 6) the gap is (3, 4), so the line turns by about 53.13 degrees and needs
    // an x scale of 250 to be 5 long.
    EXPECT_NEAR(joinObj->rotation(), std::atan2(4.f, 3.f) * eng::kRad2Deg, 1e-3f);
    EXPECT_NEAR(joinObj->localScale.x * 0.02f, 5, 1e-4f) << "as long as the distance";
}

}  // namespace
}  // namespace archer_test
