// Ray casts, queries and rigid bodies.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/CompositeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace eng;

namespace {

// Checks ray casts, overlap queries, collider shapes and body behaviour against positions worked
// out by hand. The fixture gives each test a fresh engine with its physics module; Box adds a
// collider without a body, and Steps runs fixed-length frames. Many checks query straight after a
// change, without a frame between, because new, switched or resized colliders are expected to show
// at once. Moves of existing objects are instead followed by a frame or by SyncTransforms before
// they are looked for.
struct PhysicsTest : ::testing::Test {
    Engine e;
    // Declared after the engine, since members are initialised in order and this reference is
    // taken from it.
    Physics2D& ph = e.GetModule<Physics2D>();
    PhysicsTest() { SetLogEcho(false); }

    BoxCollider2D* Box(Vec2 at, Vec2 size, float radius = 0, int layer = 0) {
        Object* o = e.CreateObject("box");
        o->layer = layer;
        o->localPosition = at;
        auto* b = o->AddComponent<BoxCollider2D>();
        b->size = size;
        b->edgeRadius = radius;
        return b;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) e.Frame(e.time.fixedDeltaTime);
    }
};

// Has no behaviour of its own; its presence is what separates an object that can be picked from
// bare geometry in the picking test.
struct Behaviour : Component {};

}  // namespace

// Inside a collider there is no surface to report, so the hit is the origin itself and the normal
// is the reversed ray direction: (1, 1) becomes -0.7071 on both axes.
TEST_F(PhysicsTest, ARayFromInsideAColliderHitsItAtDistanceZero) {
    auto* box = Box({0, 0}, {1, 1});
    auto* rounded = Box({3, 0}, {1, 1}, 0.2f);
    auto* trigger = Box({6, 0}, {1, 1});
    trigger->isTrigger = true;
    auto* circle = e.CreateObject("circle")->AddComponent<CircleCollider2D>();
    circle->object->localPosition = {9, 0};
    // The rounded box has its core up to x = 3.5 and its margin up to 3.7, so 3.65 lies in the
    // margin. The circle's point is 0.42 from its centre, within the default radius.
    struct Case {
        Vec2 origin;
        Collider* want;
    } cases[] = {
        {{0.2f, 0.1f}, box},    {{0.5f, 0.5f}, box},  // on the edge counts as inside
        {{3.65f, 0}, rounded},                        // in the rounded margin beyond the core
        {{6, 0}, trigger},                            // triggers are hit by queries
        {{9.3f, 0.3f}, circle},
    };
    for (const auto& c : cases) {
        RaycastHit2D hit = ph.Raycast(c.origin, {1, 1}, 5);
        ASSERT_TRUE(hit) << c.origin.x;
        EXPECT_EQ(hit.collider, c.want);
        EXPECT_EQ(hit.distance, 0);
        EXPECT_EQ(hit.point, c.origin);
        EXPECT_NEAR(hit.normal.x, -0.70710677f, 1e-6f);
        EXPECT_NEAR(hit.normal.y, -0.70710677f, 1e-6f);
    }
    // The origin is 0.05 beyond the margin's end at x = 3.7, and the ray leads away from it.
    EXPECT_FALSE(ph.Raycast({3.75f, 0.45f}, {1, 0}, 0.01f)) << "outside the rounded corner";
}

TEST_F(PhysicsTest, RaysReportTheNearestColliderOfTheMaskOnly) {
    // Called while the scene is still empty, so the boxes below are newer than the last sync and
    // the queries have to find them by themselves.
    ph.SyncTransforms();
    auto* near = Box({1, 0}, {0.2f, 1}, 0, 8);
    auto* far = Box({2, 0}, {0.2f, 1}, 0, 9);
    Box({3, 0}, {0.2f, 1}, 0, 2);  // "Ignore Raycast": skipped unless asked for
    // Distances run to the near face: 1 - 0.1 = 0.9 and 2 - 0.1 = 1.9. The box on layer 2 begins
    // at 2.9, past the ray's 2.5, so even its own mask finds nothing here.
    struct Case {
        uint32_t mask;
        Collider* want;
        float distance;
    } cases[] = {
        {Physics2D::DefaultRaycastLayers, near, 0.9f},
        {1u << 8, near, 0.9f},
        {1u << 9, far, 1.9f},
        {1u << 2, nullptr, 0},
        {1u << 3, nullptr, 0},
    };
    for (const auto& c : cases) {
        // The direction has length 2 on purpose: distances must still come out in world units, and
        // the fraction is of the given 2.5, for example 0.9 / 2.5 = 0.36.
        RaycastHit2D hit = ph.Raycast({0, 0}, {2, 0}, 2.5f, c.mask);
        EXPECT_EQ(hit.collider, c.want) << c.mask;
        if (!hit) continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
        EXPECT_NEAR(hit.point.x, c.distance, 1e-5f);
        EXPECT_EQ(hit.normal, Vec2(-1, 0));
        EXPECT_NEAR(hit.fraction, c.distance / 2.5f, 1e-5f);
    }
    EXPECT_FALSE(ph.Raycast({0, 0}, {1, 0}, 0.85f)) << "too short";
    // Asking for all layers brings in the box on layer 2 as well, and the hits come sorted from
    // near to far.
    auto all = ph.RaycastAll({0, 0}, {1, 0}, 10, Layers::All);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider, near);
    EXPECT_EQ(all[1].collider, far);
    EXPECT_NEAR(all[2].distance, 2.9f, 1e-5f);
}

TEST_F(PhysicsTest, RoundedBoxesReachSizePlusTwiceTheRadius) {
    auto* b = Box({0, 0}, {0.4f, 0.2f}, 0.05f);
    // The radius is added on each side: 0.4 + 2 * 0.05 = 0.5 wide and 0.2 + 2 * 0.05 = 0.3 high.
    // The rectangle's x is its left edge.
    Rect2 r = b->bounds();
    EXPECT_NEAR(r.width, 0.5f, 1e-6f);
    EXPECT_NEAR(r.height, 0.3f, 1e-6f);
    EXPECT_NEAR(r.x, -0.25f, 1e-6f);
    RaycastHit2D side = ph.Raycast({-1, 0}, {1, 0}, 2);
    ASSERT_TRUE(side);
    EXPECT_NEAR(side.point.x, -0.25f, 1e-5f);
    // Toward the corner along the diagonal: the arc around the core's corner is met.
    Vec2 corner{0.2f, 0.1f};
    Vec2 d = Vec2(-1, -1).Normalized();
    // The ray starts one unit out from the core's corner and aims straight at it, so it meets the
    // arc 0.05 before the corner, with a normal pointing back along the ray.
    RaycastHit2D arc = ph.Raycast(corner - d * 1.0f, d, 2);
    ASSERT_TRUE(arc);
    EXPECT_NEAR(Vec2::Distance(arc.point, corner), 0.05f, 1e-5f);
    EXPECT_NEAR(arc.normal.x, 0.70710677f, 1e-5f);
    // This point is 0.028 from the core's corner, inside the radius of 0.05. The next is 0.057
    // away and so outside, though still within the bounding rectangle.
    EXPECT_TRUE(b->OverlapPoint({0.22f, 0.12f}));
    EXPECT_FALSE(b->OverlapPoint({0.24f, 0.14f})) << "the square corner is cut off";
}

TEST_F(PhysicsTest, GravityScaleScalesTheFall) {
    struct Case {
        float scale;
        float fall;  // relative to scale 1
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {-1, -1}};
    // Falls are compared with this body, whose scale is left at its default, so the test does not
    // depend on how the steps add up the fall. None of the bodies has a collider, so they can
    // share one starting point.
    Rigidbody2D* ref = e.CreateObject("ref")->AddComponent<Rigidbody2D>();
    std::vector<Rigidbody2D*> bodies;
    for (auto& c : cases) {
        auto* rb = e.CreateObject("b")->AddComponent<Rigidbody2D>();
        rb->SetGravityScale(c.scale);
        bodies.push_back(rb);
    }
    Steps(25);
    // Negated because falling lowers y; the body with scale -1 rises by the same amount.
    float refFall = -ref->object->position().y;
    EXPECT_GT(refFall, 1.0f);
    EXPECT_EQ(ref->position().y, ref->object->position().y) << "bodies write back to objects";
    for (size_t i = 0; i < bodies.size(); ++i)
        EXPECT_NEAR(-bodies[i]->object->position().y, cases[i].fall * refFall, 1e-4f)
            << cases[i].scale;
    EXPECT_EQ(ph.gravity(), Vec2(0, -9.81f));
}

TEST_F(PhysicsTest, NoPhysicsStepRunsAtTimeScaleZero) {
    auto* rb = e.CreateObject("b")->AddComponent<Rigidbody2D>();
    rb->SetVelocity({1, 0});
    e.time.timeScale = 0;
    for (int i = 0; i < 10; ++i) e.Frame(0.02f);
    EXPECT_EQ(rb->object->position(), Vec3(0, 0, 0));
    // Gravity is on for this body, so an unchanged velocity shows that no step ran, not merely
    // that the position was held.
    EXPECT_EQ(rb->velocity(), Vec2(1, 0));
    e.time.timeScale = 1;
    e.Frame(0.02f);
    EXPECT_GT(rb->object->position().x, 0);
}

TEST_F(PhysicsTest, MovingAnObjectOrItsParentMovesItsColliders) {
    Object* parent = e.CreateObject("parent");
    auto* box = Box({0, 0}, {0.2f, 0.2f});
    box->object->SetParent(parent);
    ASSERT_EQ(ph.OverlapPoint({0, 0}), box);
    box->object->SetPosition({1, 0});
    // The move is read during the frame; the query after it must find the old place empty and the
    // new one taken.
    e.Frame(0.02f);
    EXPECT_EQ(ph.OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(ph.OverlapPoint({1, 0}), box);
    parent->localPosition = {0, 2};
    parent->localRotation = 90;
    ph.SyncTransforms();  // between steps moves are read on request
    // The parent's turn of 90 degrees takes the box's local (1, 0) to (0, 1), and its position
    // adds (0, 2), which gives (0, 3).
    EXPECT_EQ(ph.OverlapPoint({0, 3}), box);
    parent->localScale = {3, 3, 1};
    e.Frame(0.02f);
    // Scaled by three, the box's centre is at 2 + 3 = 5 and it reaches 0.3 to each side. Unscaled
    // it would reach 0.1, and the point at 0.25 would miss.
    EXPECT_EQ(ph.OverlapPoint({0.25f, 5}), box) << "scaled with its parent";

    parent->SetActive(false);
    // Switching the parent or the collider off and on is seen by the next query, without a frame
    // or a sync.
    EXPECT_EQ(ph.OverlapPoint({0, 5}), nullptr) << "switched off with its parent";
    parent->SetActive(true);
    EXPECT_EQ(ph.OverlapPoint({0, 5}), box);
    box->SetEnabled(false);
    EXPECT_EQ(ph.OverlapPoint({0, 5}), nullptr);
    box->SetEnabled(true);
    e.DestroyImmediate(parent);
    EXPECT_EQ(ph.OverlapPoint({0, 5}), nullptr);
    // A frame must still run after the destruction; the box went with its parent, so its pointer
    // is not used again.
    e.Frame(0.02f);
}

TEST_F(PhysicsTest, CollidersFollowTheNearestRigidBodyAbove) {
    Object* root = e.CreateObject("root");
    auto* rb = root->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    auto* box = Box({1, 0}, {0.5f, 0.5f});
    box->object->SetParent(root);
    e.Frame(0.02f);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    rb->SetVelocity({0, 1});
    Steps(50);
    // Fifty steps at speed 1 make one unit, which holds for a fixed step of 0.02.
    EXPECT_NEAR(root->position().y, 1.0f, 1e-3f);
    EXPECT_EQ(ph.OverlapPoint({1, root->position().y}), box);
    // Taken out from under the body it stands alone again, where it is now.
    box->object->SetParent(nullptr);
    e.Frame(0.02f);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    // Read after the box has left its parent, so the check holds wherever the detaching put it.
    // The body itself keeps its velocity during the steps that follow.
    Vec3 at = box->object->position();
    Steps(10);
    EXPECT_EQ(ph.OverlapPoint({at.x, at.y}), box);
    box->object->SetParent(root);
    e.Destroy(rb);
    e.Frame(0.02f);
    // The collider outlives the body it hung on: after these frames it must name no body and still
    // be found where its object is.
    e.Frame(0.02f);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_TRUE(ph.OverlapPoint(Vec2(box->object->position())));
}

TEST_F(PhysicsTest, BodySettingsAndMoves) {
    Object* o = e.CreateObject("body");
    auto* rb = o->AddComponent<Rigidbody2D>();
    auto* box = o->AddComponent<BoxCollider2D>();
    box->offset = {0.5f, 0};
    rb->SetMass(3);
    rb->SetGravityScale(0);
    e.Frame(0.02f);
    EXPECT_FLOAT_EQ(rb->mass(), 3);
    // The collider sits 0.5 to the side of the object, and the centre of mass follows the shape,
    // not the object's origin.
    EXPECT_NEAR(rb->worldCenterOfMass().x, 0.5f, 1e-6f);
    rb->SetMass(5);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 0.5f, 1e-6f) << "the centre stays";
    rb->AddForce({10, 0}, ForceMode2D::Impulse);
    // An impulse changes velocity by impulse over mass at once, here 10 / 5 = 2, with no step
    // needed.
    EXPECT_NEAR(rb->velocity().x, 2, 1e-5f);

    rb->SetVelocity({});
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    // The move is carried out by the next step. The further frame below shows that no speed is
    // left over from it.
    rb->MovePosition({0.5f, 0.25f});
    e.Frame(0.02f);
    EXPECT_NEAR(o->position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(o->position().y, 0.25f, 1e-4f);
    e.Frame(0.02f);
    EXPECT_NEAR(o->position().x, 0.5f, 1e-4f) << "stops after the move";
    rb->MovePosition({20, 1});  // farther than a step may go: it jumps there
    e.Frame(0.02f);
    EXPECT_NEAR(o->position().x, 20, 1e-4f);

    rb->SetBodyType(RigidbodyType2D::Dynamic);
    rb->SetFreezeRotation(true);
    // The freeze must win over a spin that is asked for after it.
    rb->SetAngularVelocity(90);
    e.Frame(0.02f);
    EXPECT_EQ(o->rotation(), 0);
    // The mass set earlier has to survive the change to kinematic and back, as Box2D itself gives
    // kinematic bodies no mass.
    EXPECT_FLOAT_EQ(rb->mass(), 5);

    rb->SetSimulated(false);
    // Offset by 0.5 because that is where the collider sits. A body out of the simulation takes
    // its colliders out of queries at once, and they return with it.
    EXPECT_EQ(ph.OverlapPoint(Vec2(o->position()) + Vec2(0.5f, 0)), nullptr);
    rb->SetSimulated(true);
    EXPECT_EQ(ph.OverlapPoint(Vec2(o->position()) + Vec2(0.5f, 0)), box);
}

TEST_F(PhysicsTest, OverlapQueriesAndPicking) {
    auto* back = Box({0, 0}, {1, 1});
    back->object->localPosition.z = 5;
    back->object->AddComponent<Behaviour>();
    auto* front = Box({0, 0}, {0.4f, 0.4f});
    front->object->localPosition.z = -1;
    front->object->AddComponent<Behaviour>();
    auto* bare = Box({0, 0}, {0.2f, 0.2f});
    bare->object->localPosition.z = -5;
    // The three boxes share a centre and differ in z: -5 for the bare one, -1 for the front, 5 for
    // the back. Picking passes over the first and takes the front one.
    EXPECT_EQ(ph.OverlapPoint({0, 0}), bare) << "lowest z first";
    EXPECT_EQ(ph.PickAt({0, 0}), front->object) << "bare geometry lets the pointer through";
    EXPECT_EQ(ph.PickAt({0.4f, 0}), back->object);
    EXPECT_EQ(ph.PickAt({2, 0}), nullptr);
    // This circle reaches left to x = 0.15, so it meets the back box (edge at 0.5) and the front
    // one (0.2) but not the bare one (0.1).
    EXPECT_EQ(ph.OverlapCircleAll({0.75f, 0}, 0.6f).size(), 2u);
    // With radius 0.3 the circle reaches 0.45, just inside the edge at 0.5; with 0.2 it stops at
    // 0.55, just short.
    EXPECT_EQ(ph.OverlapCircle({0.75f, 0}, 0.3f), back);
    EXPECT_EQ(ph.OverlapCircle({0.75f, 0}, 0.2f), nullptr);
    EXPECT_EQ(ph.OverlapCircle({0.75f, 0}, 0.3f, 1u << 4), nullptr);
    // Turned by 45 degrees, the box reaches about 0.16 below its centre, down to 0.44, and so cuts
    // the top edge at 0.5.
    EXPECT_EQ(ph.OverlapBox({0, 0.6f}, {0.3f, 0.15f}, 45), back);
    // Unturned, its lower edge is at 0.58 - 0.075 = 0.505. The gap of 0.005 is smaller than
    // Box2D's skin, so a test with the skin included would report a hit.
    EXPECT_EQ(ph.OverlapBox({0, 0.58f}, {0.3f, 0.15f}, 0), nullptr) << "edges are exact, no skin";

    ColliderDistance2D d = front->Distance(*Box({2, 0}, {1, 1}));
    EXPECT_TRUE(d.isValid);
    // From the front box's right edge at 0.2 to the other's left edge at 1.5; the normal points
    // from the caller toward the argument.
    EXPECT_NEAR(d.distance, 1.3f, 1e-5f);
    EXPECT_NEAR(d.normal.x, 1, 1e-5f);
    EXPECT_TRUE(front->Distance(*back).isOverlapped);
    Vec2 closest = back->ClosestPoint({3, 0.2f});
    EXPECT_NEAR(closest.x, 0.5f, 1e-5f);
    EXPECT_NEAR(closest.y, 0.2f, 1e-5f);
    // A point already inside is its own closest point and is not moved out to an edge.
    EXPECT_EQ(back->ClosestPoint({0.1f, 0.2f}), Vec2(0.1f, 0.2f));
}

TEST_F(PhysicsTest, PolygonsAcceptConcaveOutlinesAndRejectBadOnes) {
    LogCapture log;
    auto* poly = e.CreateObject("poly")->AddComponent<PolygonCollider2D>();
    poly->points = {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}};  // a notch at the top
    EXPECT_EQ(ph.OverlapPoint({0.5f, 1.2f}), poly);
    // This point lies in the notch, whose bottom is at (1, 1). The convex hull of the outline
    // would contain it, so it shows that the concave shape is kept.
    EXPECT_EQ(ph.OverlapPoint({1, 1.5f}), nullptr);
    RaycastHit2D hit = ph.Raycast({1, 3}, {0, -1}, 5);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.y, 1, 1e-5f);

    auto* bad = e.CreateObject("line")->AddComponent<PolygonCollider2D>();
    bad->points = {{0, 0}, {1, 0}};
    e.Frame(0.02f);
    e.Frame(0.02f);
    EXPECT_EQ(log.Count("fewer than three"), 1) << "warned once";
    auto* flat = Box({5, 5}, {1, 1});
    // No width is left at scale zero, so the box must be reported and left out of queries, not
    // passed on as a degenerate shape.
    flat->object->localScale = {0, 1, 1};
    e.Frame(0.02f);
    EXPECT_EQ(log.Count("too small to collide"), 1);
    EXPECT_EQ(ph.OverlapPoint({5, 5}), nullptr);
}

// The boxes a caller culls its queries with: one per shape of the mask, tight around it, and
// none for a body the simulation has let go of.
TEST_F(PhysicsTest, ShapeBoundsHoldEveryShapeOfTheMaskAsItIsNow) {
    Box({1, 0}, {0.2f, 1}, 0, 8);
    auto* circle = e.CreateObject("circle");
    circle->layer = 8;
    circle->localPosition = {3, 1};
    circle->AddComponent<CircleCollider2D>()->radius = 0.5f;
    Box({5, 0}, {1, 1}, 0, 9);  // another layer
    auto* resting = Box({7, 0}, {1, 1}, 0, 8);
    auto* body = resting->object->AddComponent<Rigidbody2D>();
    body->SetBodyType(RigidbodyType2D::Static);

    // Around the shape, within Box2D's skin of a hundredth on polygons.
    auto around = [](float outer, float inner, float side) {
        // The side is 1 for lower bounds and -1 for upper ones, so a positive gap means the box
        // lies outside the shape. A lower bound of 0.89 around 0.9 gives 0.01 and passes; one of
        // 0.91 would cut into the shape and fails.
        float gap = (inner - outer) * side;
        return gap >= -1e-5f && gap <= 0.0101f;
    };
    auto holds = [&](const std::vector<Bounds2D>& boxes, Vec2 lo, Vec2 hi) {
        // The order of the boxes is not promised, so any of them may be the match.
        return std::any_of(boxes.begin(), boxes.end(), [&](const Bounds2D& b) {
            return around(b.lowerBound.x, lo.x, 1) && around(b.lowerBound.y, lo.y, 1) &&
                   around(b.upperBound.x, hi.x, -1) && around(b.upperBound.y, hi.y, -1);
        });
    };
    // Seen before any physics step, as every query sees new colliders.
    std::vector<Bounds2D> boxes = ph.ShapeBoundsAll(1u << 8);
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(holds(boxes, {0.9f, -0.5f}, {1.1f, 0.5f}));
    EXPECT_TRUE(holds(boxes, {2.5f, 0.5f}, {3.5f, 1.5f}));
    EXPECT_TRUE(holds(boxes, {6.5f, -0.5f}, {7.5f, 0.5f}));
    EXPECT_EQ(ph.ShapeBoundsAll(1u << 9).size(), 1u);
    EXPECT_EQ(ph.ShapeBoundsAll(0).size(), 0u);

    body->SetSimulated(false);
    // Asked for again because the earlier vector is a snapshot; no frame is needed for the change
    // to show.
    boxes = ph.ShapeBoundsAll(1u << 8);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(holds(boxes, {6.5f, -0.5f}, {7.5f, 0.5f})) << "a body out of the simulation";
}
