// The shape index answers every ray exactly as Physics2D does with the same layers and skipped
// colliders: over merged ground, overlapping circles, turned and rounded boxes and a concave
// polygon, from outside, inside and on the edges of them, for steps of every length a flight
// takes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/CompositeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/ShapeIndex.h"

using namespace eng;

namespace {

constexpr int kLayer = 8, kOther = 9;
constexpr float kBlock = 0.16f;

struct ShapeIndexTest : ::testing::Test {
    Engine e;
    Physics2D& ph = e.GetModule<Physics2D>();
    CompositeCollider2D* ground = nullptr;
    Collider* skipped = nullptr;

    ShapeIndexTest() {
        SetLogEcho(false);
        // Merged ground: a floor with a step and a pillar.
        Object* g = Static("ground", {0, 0});
        ground = g->AddComponent<CompositeCollider2D>();
        for (auto [x, y] : {std::pair{0, 0},
                            {1, 0},
                            {2, 0},
                            {3, 0},
                            {4, 0},
                            {5, 0},
                            {3, 1},
                            {4, 1},
                            {4, 2},
                            {4, 3}}) {
            Object* o = e.CreateObject("block", g);
            o->layer = kLayer;
            o->localPosition = {(float(x) + 0.5f) * kBlock, (float(y) + 0.5f) * kBlock};
            auto* b = o->AddComponent<BoxCollider2D>();
            b->size = {kBlock, kBlock};
            b->usedByComposite = true;
        }
        // Tufts in a row, each overlapping the next, as grass is laid.
        for (int k = 0; k < 4; ++k)
            Static("tuft", {0.1f + 0.16f * float(k), 0.26f})
                ->AddComponent<CircleCollider2D>()
                ->radius = 0.1f;
        Object* turned = Static("turned", {0.3f, 0.7f});
        turned->localRotation = 30;
        turned->AddComponent<BoxCollider2D>()->size = {0.2f, 0.1f};
        auto* rounded = Static("rounded", {0.9f, 0.5f})->AddComponent<BoxCollider2D>();
        rounded->size = {0.12f, 0.12f};
        rounded->edgeRadius = 0.03f;
        Static("ell", {0.1f, 0.9f})->AddComponent<PolygonCollider2D>()->points = {
            {0, 0}, {0.3f, 0}, {0.3f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.3f}, {0, 0.3f}};
        skipped = Static("skipped", {0.6f, 0.9f})->AddComponent<CircleCollider2D>();
        Object* other = Static("other layer", {0.9f, 0.9f});
        other->layer = kOther;
        other->AddComponent<CircleCollider2D>()->radius = 0.1f;
        e.Frame(0.02f);
    }
    Object* Static(const char* name, Vec2 at) {
        Object* o = e.CreateObject(name);
        o->layer = kLayer;
        o->localPosition = {at.x, at.y};
        o->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
        return o;
    }
};

void ExpectSame(const RaycastHit2D& want, const RaycastHit2D& got, const char* how, Vec2 from,
                Vec2 d) {
    SCOPED_TRACE(testing::Message() << how << " from (" << from.x << ", " << from.y << ") along ("
                                    << d.x << ", " << d.y << ")");
    ASSERT_EQ(want.collider, got.collider);
    EXPECT_EQ(want.point, got.point);
    EXPECT_EQ(want.normal, got.normal);
    EXPECT_EQ(want.distance, got.distance);
    EXPECT_EQ(want.fraction, got.fraction);
}

}  // namespace

TEST_F(ShapeIndexTest, AnswersEveryRayAsPhysics) {
    const uint32_t mask = 1u << kLayer;
    struct Way {
        const char* name;
        std::vector<const Collider*> skip;
    } ways[] = {{"with the ground", {skipped}}, {"without the ground", {skipped, ground}}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ShapeIndex index;
        index.Read(ph, mask, way.skip, 0.25f);
        int hits = 0;
        // Origins on a lattice over everything (some inside shapes, some on their edges), steps
        // round the circle from a flight's shortest to past a cell.
        for (float x = -0.1f; x <= 1.1f; x += 0.04f) {
            for (float y = -0.05f; y <= 1.3f; y += 0.04f) {
                for (int a = 0; a < 12; ++a) {
                    for (float len : {0.03f, 0.14f, 0.6f}) {
                        float t = float(a) * 0.5236f + 0.1f;
                        Vec2 from{x, y}, d{std::cos(t) * len, std::sin(t) * len};
                        float m = d.Magnitude();
                        RaycastHit2D want = ph.Raycast(from, d / m, m, mask, way.skip);
                        hits += want ? 1 : 0;
                        ExpectSame(want, index.Raycast(from, d / m, m), "Raycast", from, d);
                        ExpectSame(want, index.RaycastAlong(from, d), "RaycastAlong", from, d);
                        if (HasFatalFailure()) return;
                    }
                }
            }
        }
        EXPECT_GT(hits, 1000);
        // Most rays are answered by the index itself.
        EXPECT_GT(index.answered(), 10 * index.handedOn());
    }
}

TEST_F(ShapeIndexTest, ReadsOnlyItsLayersAndWhatStandsNow) {
    ShapeIndex index;
    // Before any Read there is nothing to hit.
    EXPECT_FALSE(index.Raycast({0.9f, 0.7f}, {0, 1}, 1));
    index.Read(ph, 1u << kOther, {}, 0.25f);
    EXPECT_FALSE(index.hasInsides());
    RaycastHit2D h = index.Raycast({0.9f, 0.7f}, {0, 1}, 1);
    ASSERT_TRUE(h);
    EXPECT_EQ(h.collider->object->name, "other layer");
    EXPECT_NEAR(h.distance, 0.1f, 1e-5f);
    index.Read(ph, 1u << kLayer, {}, 0.25f);
    EXPECT_TRUE(index.hasInsides());
    // From inside merged ground, away from its edges: the ground, where the ray starts.
    h = index.Raycast({0.4f * kBlock + 4 * kBlock, 2.5f * kBlock}, {1, 0}, 0.01f);
    ASSERT_TRUE(h);
    EXPECT_EQ(h.collider, ground);
    EXPECT_EQ(h.distance, 0);
}

TEST_F(ShapeIndexTest, AnswersRaysFromOverlappingShapesItself) {
    // Where two tufts overlap, Box2D answers with the one its tree meets first; the index knows
    // which without asking.
    const uint32_t mask = 1u << kLayer;
    ShapeIndex index;
    index.Read(ph, mask, {skipped}, 0.25f);
    for (int k = 0; k < 3; ++k) {
        for (float dy : {-0.03f, 0.f, 0.03f}) {
            const Vec2 from{0.18f + 0.16f * float(k), 0.26f + dy};
            for (int a = 0; a < 8; ++a) {
                const float t = float(a) * 0.785f + 0.2f;
                const Vec2 d{std::cos(t) * 0.05f, std::sin(t) * 0.05f};
                const float m = d.Magnitude();
                ExpectSame(ph.Raycast(from, d / m, m, mask, {skipped}), index.RaycastAlong(from, d),
                           "RaycastAlong", from, d);
            }
        }
    }
    EXPECT_EQ(index.handedOn(), 0u);
}
