// Composite colliders: outlines of merged tile boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/CompositeCollider2D.h"
#include "engine/physics/Outline.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace eng;

namespace {

constexpr float kBlock = 0.16f;

// Cells of 0.16 units from rows of characters, bottom row last; '#' is ground.
std::vector<OutlineRect> Cells(std::initializer_list<const char*> rows) {
    std::vector<OutlineRect> out;
    int y = int(rows.size()) - 1;
    for (const char* row : rows) {
        for (int x = 0; row[x]; ++x)
            if (row[x] == '#')
                out.push_back({x * kBlock, y * kBlock, (x + 1) * kBlock, (y + 1) * kBlock});
        --y;
    }
    return out;
}

// A strip 2n cells long with n one-cell teeth on top, at every other cell from the left end.
std::vector<OutlineRect> Comb(int n) {
    std::string base(size_t(2 * n), '#'), teeth;
    for (int k = 0; k < n; ++k) teeth += "#.";
    std::vector<OutlineRect> out = Cells({teeth.c_str(), base.c_str()});
    return out;
}

float SignedArea(const std::vector<Vec2>& loop) {
    float a = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        Vec2 p = loop[i], q = loop[(i + 1) % loop.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5f;
}

struct CompositeTest : ::testing::Test {
    Engine e;
    Physics2D& ph = e.GetModule<Physics2D>();
    Object* ground = nullptr;
    CompositeCollider2D* composite = nullptr;
    CompositeTest() {
        SetLogEcho(false);
        ground = e.CreateObject("ground");
        ground->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
        composite = ground->AddComponent<CompositeCollider2D>();
    }
    // A tile block under the composite, as the screen writer places them.
    BoxCollider2D* Block(int x, int y) {
        Object* o = e.CreateObject("block", ground);
        o->localPosition = {(x + 0.5f) * kBlock, (y + 0.5f) * kBlock};
        auto* b = o->AddComponent<BoxCollider2D>();
        b->size = {kBlock, kBlock};
        b->usedByComposite = true;
        return b;
    }
};

}  // namespace

TEST(Outline, MergesRectanglesIntoLoopsWithoutInnerEdges) {
    struct Case {
        std::vector<OutlineRect> rects;
        std::vector<size_t> loopSizes;  // vertices per loop
        float area;                     // sum of signed areas: holes count negative
    } cases[] = {
        {Cells({"#"}), {4}, 1},
        {Cells({"####"}), {4}, 4},
        {Cells({"#...", "#...", "####"}), {6}, 6},  // an L
        {Cells({"###", "#.#", "###"}), {4, 4}, 8},  // a ring: outer loop and a hole
        {Cells({".#", "#."}), {4, 4}, 2},           // touching at a corner only
        {Cells({"##", "##"}), {4}, 4},
        // Narrow and wide grids (up to 64 columns and past them) give the same shapes.
        {Comb(20), {82}, 60},
        {Comb(40), {162}, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(&c - cases));
        Outline o = BuildOutline(c.rects, 0.005f);
        std::vector<size_t> sizes;
        float area = 0;
        for (const auto& l : o.loops) sizes.push_back(l.size()), area += SignedArea(l);
        std::sort(sizes.begin(), sizes.end());
        EXPECT_EQ(sizes, c.loopSizes);
        EXPECT_NEAR(area, c.area * kBlock * kBlock, 1e-5f);
        float inside = 0;
        for (const auto& r : o.interior) inside += (r.xMax - r.xMin) * (r.yMax - r.yMin);
        EXPECT_NEAR(inside, c.area * kBlock * kBlock, 1e-5f);
    }
    // Rounding in the placement neither opens a slit nor leaves a step.
    std::vector<OutlineRect> noisy = {{0, 0, 0.16f, 0.16f}, {0.1600004f, 1e-7f, 0.32f, 0.16f}};
    Outline o = BuildOutline(noisy, 0.005f);
    ASSERT_EQ(o.loops.size(), 1u);
    EXPECT_EQ(o.loops[0].size(), 4u);
}

TEST_F(CompositeTest, RaysBounceOffTheMergedLNeverASeam) {
    // An L: a floor of 6 blocks and a wall of 4 more on its left end.
    for (int x = 0; x < 6; ++x) Block(x, 0);
    for (int y = 1; y <= 4; ++y) Block(0, y);
    composite->GenerateGeometry();
    ASSERT_EQ(composite->paths().size(), 1u);
    EXPECT_EQ(composite->paths()[0].size(), 6u);

    // Down onto the floor top at every seam and between: always the floor's normal.
    for (int k = 3; k <= 11; ++k) {
        float x = k * kBlock * 0.5f;  // odd k: mid-block, even k: on a seam
        RaycastHit2D hit = ph.Raycast({x + 0.264f, 0.6f}, {-0.6f, -1}, 2);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider, composite);
        EXPECT_NEAR(hit.point.y, kBlock, 1e-5f) << x;
        EXPECT_NEAR(hit.normal.x, 0, 1e-6f) << x;
        EXPECT_NEAR(hit.normal.y, 1, 1e-6f) << x;
    }
    // Into the corner and out again: floor, then the wall's face, then free.
    Vec2 p{0.9f, 0.5f}, d = Vec2(-1, -0.55f).Normalized();
    std::vector<Vec2> normals;
    for (int bounce = 0; bounce < 4; ++bounce) {
        RaycastHit2D hit = ph.Raycast(p, d, 5);
        if (!hit) break;
        normals.push_back(hit.normal);
        d = d - hit.normal * (2 * Vec2::Dot(d, hit.normal));
        p = hit.point + hit.normal * 1e-4f;
    }
    ASSERT_EQ(normals.size(), 2u);
    EXPECT_NEAR(normals[0].y, 1, 1e-6f);
    EXPECT_NEAR(normals[1].x, 1, 1e-6f);
    // A ray skimming along the floor from the right meets the wall, not a block's side.
    RaycastHit2D skim = ph.Raycast({1.2f, kBlock + 0.01f}, {-1, 0}, 3);
    ASSERT_TRUE(skim);
    EXPECT_NEAR(skim.point.x, kBlock, 1e-5f);
    // From inside the ground: the composite itself, at once.
    RaycastHit2D in = ph.Raycast({0.5f, 0.05f}, {1, 0}, 3);
    EXPECT_EQ(in.collider, composite);
    EXPECT_EQ(in.distance, 0);
}

TEST_F(CompositeTest, TheOutlineFollowsItsBlocksWithoutBeingAsked) {
    std::vector<BoxCollider2D*> row;
    for (int x = 0; x < 3; ++x) row.push_back(Block(x, 0));
    e.Frame(0.02f);
    EXPECT_EQ(composite->sourceCount(), 3u);
    EXPECT_EQ(ph.OverlapPoint({0.4f, 0.08f}), composite);
    EXPECT_EQ(composite->fixtures().size(), 1u) << "one loop; the inside is no fixture";

    row[2]->object->SetActive(false);  // given back to its pool
    EXPECT_EQ(ph.OverlapPoint({0.4f, 0.08f}), nullptr);
    row[2]->object->localPosition = {1.5f * kBlock, 1.5f * kBlock};
    row[2]->object->SetActive(true);
    e.Frame(0.02f);
    ASSERT_EQ(composite->paths().size(), 1u);
    EXPECT_EQ(composite->paths()[0].size(), 6u) << "an L again";

    row[0]->object->localPosition.x += 1;  // moved off: a separate piece
    e.Frame(0.02f);
    EXPECT_EQ(composite->paths().size(), 2u);

    ground->localPosition = {0, 1};  // the whole ground moves as one body
    e.Frame(0.02f);
    EXPECT_EQ(ph.OverlapPoint({1.08f, 1.08f}), composite);
    EXPECT_EQ(ph.OverlapPoint({1.08f, 0.08f}), nullptr);

    row[1]->usedByComposite = false;  // stands on its own now
    e.Frame(0.02f);
    EXPECT_EQ(ph.OverlapPoint({0.24f, 1.08f}), row[1]);
}

// Regenerating brings the outline's own blocks up to date, joining and leaving included; other
// colliders switched on meanwhile get their shapes at the next step or query.
TEST_F(CompositeTest, RegeneratingBuildsItsOwnBlocksAndLeavesTheRestToTheNextQuery) {
    std::vector<BoxCollider2D*> row;
    for (int x = 0; x < 3; ++x) row.push_back(Block(x, 0));
    e.Frame(0.02f);
    row.push_back(Block(3, 0));
    row[0]->usedByComposite = false;
    Object* tuft = e.CreateObject("tuft", ground);
    tuft->localPosition = {0.4f, 0.3f};
    auto* circle = tuft->AddComponent<CircleCollider2D>();
    circle->radius = 0.05f;

    composite->GenerateGeometry();
    ASSERT_EQ(composite->paths().size(), 1u);
    float xMin = 9, xMax = -9;
    for (Vec2 p : composite->paths()[0]) xMin = std::min(xMin, p.x), xMax = std::max(xMax, p.x);
    EXPECT_NEAR(xMin, kBlock, 1e-4f) << "the block that left is out of the outline";
    EXPECT_NEAR(xMax, 4 * kBlock, 1e-4f) << "the block that joined is in it";
    EXPECT_EQ(composite->sourceCount(), 3u);
    EXPECT_TRUE(circle->fixtures().empty()) << "not part of the outline: it waits";

    EXPECT_EQ(ph.OverlapPoint({0.4f, 0.3f}), circle) << "a query brings it in";
    EXPECT_EQ(circle->fixtures().size(), 1u);
    EXPECT_EQ(ph.OverlapPoint({0.08f, 0.08f}), row[0]);
}

// The inside of merged ground is no Box2D shape; questions about it still find the composite.
TEST_F(CompositeTest, QuestionsAboutTheInsideFindTheComposite) {
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y) Block(x, y);  // 0.96 square, its middle far from any edge
    ground->layer = 3;
    ground->localRotation = 90;  // turned about its origin: the square now spans x -0.96..0
    composite->GenerateGeometry();
    const uint32_t mine = 1u << 3, other = 1u << 4;
    const Vec2 middle{-0.48f, 0.48f}, outside{0.3f, 0.48f};
    struct Case {
        const char* what;
        Collider* got;
        Collider* want;
    } cases[] = {
        {"point", ph.OverlapPoint(middle, mine), composite},
        {"point on another layer", ph.OverlapPoint(middle, other), nullptr},
        {"point outside", ph.OverlapPoint(outside, mine), nullptr},
        {"small circle within", ph.OverlapCircle(middle, 0.05f, mine), composite},
        {"turned box within", ph.OverlapBox(middle, {0.1f, 0.1f}, 30, mine), composite},
        {"circle outside", ph.OverlapCircle(outside, 0.05f, mine), nullptr},
        {"ray of no length", ph.Raycast(middle, {1, 0}, 0, mine).collider, composite},
        {"ray on another layer", ph.Raycast(middle, {0, 1}, 3, other).collider, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    RaycastHit2D out = ph.Raycast(middle, {0, 1}, 3, mine);
    EXPECT_EQ(out.collider, composite);
    EXPECT_EQ(out.distance, 0) << "a ray from inside hits where it starts";
    auto all = ph.RaycastAll(middle, {0, 1}, 3, mine);
    ASSERT_EQ(all.size(), 1u) << "inside once, not again where it leaves";
    EXPECT_EQ(all[0].collider, composite);
    EXPECT_EQ(all[0].distance, 0);
}

TEST_F(CompositeTest, ACompositeWithoutRigidBodyGetsAStaticOne) {
    LogCapture log;
    Object* o = e.CreateObject("loose");
    o->AddComponent<CompositeCollider2D>();
    EXPECT_EQ(log.Count("needs a Rigidbody2D"), 1);
    ASSERT_NE(o->GetComponent<Rigidbody2D>(), nullptr);
    EXPECT_EQ(o->GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Static);
}

// Only the outline is shapes: a caller culling its rays by the shapes' boxes gets one per edge.
TEST_F(CompositeTest, TheShapeBoundsOfMergedGroundAreThoseOfItsOutlinesEdges) {
    for (int x = 0; x < 6; ++x) Block(x, 0);
    for (int y = 1; y <= 4; ++y) Block(0, y);
    composite->GenerateGeometry();
    std::vector<Bounds2D> boxes = ph.ShapeBoundsAll();
    ASSERT_EQ(boxes.size(), 6u) << "the L's six edges";
    for (const Bounds2D& b : boxes) {
        bool vertical = b.upperBound.x - b.lowerBound.x < b.upperBound.y - b.lowerBound.y;
        float thin = vertical ? b.upperBound.x - b.lowerBound.x : b.upperBound.y - b.lowerBound.y;
        EXPECT_LT(thin, 0.05f) << "an edge's box, not the ground's";
    }
}
