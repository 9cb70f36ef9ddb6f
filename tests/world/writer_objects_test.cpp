// The objects a screen writer places with the terrain: ground colliders merged into one shape,
// grass tufts as contacts, ivy beside climbing markers; and taking them away again.
#include <gtest/gtest.h>

#include <cmath>

#include "archer/ContactFoliage.h"
#include "archer/SurfaceContact.h"
#include "archer/Wind.h"
#include "engine/physics/CompositeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "frame/ObjectPool.h"
#include "writer_scene.h"

using namespace Lyren;

namespace {
// Builds a small scene for each test, writes a screen from rows of text, and then checks which
// objects the writer placed, where they stand and which pool they return to. Loading is spread
// over frames, so objects are looked at only after enough frames have run. The writer keeps its
// objects twice, in lists and in maps keyed by screen cell, and the tests compare both with counts
// worked out from the rows. Positions are compared in x and y within 1e-4, so a difference in
// depth goes unnoticed.
bool Near(eng::Vec3 a, eng::Vec3 b) {
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f;
}
}  // namespace

TEST(ScreenWriterGrass, TuftsGrowOnAirAboveGroundAndAlongAnAirBottomRow) {
    WriterScene s;
    // The last string is row 0, so the ground here is (2, 2), (2, 1) and (4, 1). The screen
    // written is the middle one of three.
    s.Write(3, 1, {"..#.......", "..#.#.....", ".........."});
    // Row 0 is air: ten tufts on the bottom margin; above (2, 1) nothing (it is ground below
    // ground), above (2, 2) and (4, 1) one each.
    int bottom = 0, others = 0;
    for (int x = 0; x < 10; ++x) bottom += s.writer->grassByPos.Contains({x, 0, 0});
    EXPECT_EQ(bottom, 10);
    EXPECT_TRUE(s.HasTile(4, -1)) << "the ring below an air row is ground";
    for (eng::Vec3i c : {eng::Vec3i{2, 3, 0}, eng::Vec3i{4, 2, 0}})
        others += s.writer->grassByPos.Contains(c);
    EXPECT_EQ(others, 2);
    // The total, 10 + 2, also rules out tufts anywhere the lookups above did not ask about.
    EXPECT_EQ(s.writer->grassList.size(), 12u);
    EXPECT_FALSE(s.writer->grassByPos.Contains({2, 2, 0}));
    EXPECT_EQ(&s.writer->GetContactList(), &s.writer->grassList);
}

TEST(ScreenWriterGrass, ATuftIsAnUpwardLedgeContactThatSwaysInTheWritersWind) {
    WriterScene s;
    eng::Object* windObject = s.e.CreateObject("Wind");
    // The wind is set before the write, so it is there when the tufts are placed and their foliage
    // takes it over.
    s.writer->wind = windObject->AddComponent<Wind>();
    s.Write(3, 1, {"....#....."});
    eng::Object* tuft = s.writer->grassByPos.Get({4, 1, 0});
    ASSERT_NE(tuft, nullptr);
    EXPECT_TRUE(Near(tuft->position(), s.writer->S2W({4, 1}) + s.writer->grassOffset));
    EXPECT_EQ(tuft->parent(), s.writer->colliderContainer);
    EXPECT_EQ(tuft->layer, s.e.layers.NameToLayer("Solution"));
    auto* contact = tuft->GetComponent<SurfaceContact>();
    ASSERT_NE(contact, nullptr);
    // The direction is that of the flight: moving down onto the ledge is accepted, moving up is
    // not.
    EXPECT_TRUE(contact->Accepts({0, -1}));
    EXPECT_FALSE(contact->Accepts({0, 1}));
    // A flight falling onto the ledge finds this tuft first.
    s.e.GetModule<eng::Physics2D>().SyncTransforms();
    // Halfway across column 4, at the lower edge of row 1, which is the top of the ground block in
    // row 0. The segment below comes down to it from 0.2 above.
    eng::Vec3 surface = s.writer->S2W({4.5f, 1});
    EXPECT_EQ(Contact::OnSegment(surface + eng::Vec3(0, 0.2f, 0), surface), contact);
    ASSERT_NE(contact->anchorPoint, nullptr);
    EXPECT_TRUE(contact->snapY);
    EXPECT_NEAR(contact->anchorPoint->position().y, surface.y + 0.01f, 1e-4f)
        << "the archer stands one pixel above the surface, so its launches start clear of the "
           "ground";
    auto* foliage = tuft->GetComponentInChildren<ContactFoliage>();
    ASSERT_NE(foliage, nullptr);
    EXPECT_EQ(foliage->wind, s.writer->wind);
    EXPECT_NE(foliage->bg, nullptr);
}

TEST(ScreenWriterIvy, GroundBesideAMarkerGrowsIvyOnThatSideButNotAcrossARowEnd) {
    struct Case {
        const char* name;
        // In the second case the two cells are neighbours only when cells are counted row by row:
        // (9, 0) is number 9 and (0, 1) is number 10. They lie at opposite sides of the screen, so
        // no ivy may grow; the third case swaps the two.
        std::vector<std::string> rows;
        // In the order of the writer's list: for ground at (4, 0) the left side comes before the
        // right. The cell is the ground's, not the marker's.
        std::vector<std::pair<eng::Vec3i, bool>> ivy;  // ground cell, facing right
    } cases[] = {
        {"markers on both sides", {"...s#s...."}, {{{4, 0, 0}, false}, {{4, 0, 0}, true}}},
        {"ground in column 9 under a marker in column 0", {"s.........", ".........#"}, {}},
        {"a marker in column 9 under ground in column 0", {"#.........", ".........s"}, {}},
        {"ground at both ends of a row of markers",
         {"#ssssssss#"},
         {{{0, 0, 0}, true}, {{9, 0, 0}, false}}},
    };
    for (const Case& c : cases) {
        WriterScene s;
        s.Write(3, 1, c.rows);
        // Stops the test on a mismatch, because the loop below indexes the writer's list by the
        // expected count.
        ASSERT_EQ(s.writer->ivyList.size(), c.ivy.size()) << c.name;
        for (size_t i = 0; i < c.ivy.size(); ++i) {
            eng::Object* ivy = s.writer->ivyList[i];
            auto [cell, right] = c.ivy[i];
            // Ivy on the right side is mirrored by an x scale of -1 and moved 0.24 along x, so
            // position and scale together tell the two sides apart.
            eng::Vec3 at = s.writer->S2W({float(cell.x), float(cell.y)}) + s.writer->ivyOffset +
                           eng::Vec3(right ? 0.24f : 0, 0, 0);
            EXPECT_TRUE(Near(ivy->position(), at)) << c.name << " " << i;
            EXPECT_EQ(ivy->localScale.x, right ? -1.f : 1.f) << c.name << " " << i;
            EXPECT_NE(ivy->GetComponent<SurfaceContact>(), nullptr);
        }
    }
}

// The finishing frame looks up where the map stands once and places every object from that;
// wherever the map is moved, turned or scaled, each object still lands on its cell.
TEST(ScreenWriterObjects, ObjectsLandOnTheirCellsWhereverTheMapStands) {
    struct Case {
        const char* name;
        eng::Vec3 position;
        float rotation;
        float scale;
    } cases[] = {
        {"in place", {0, 0, 0}, 0, 1},
        {"moved", {3.5f, -2.25f, 1}, 0, 1},
        {"turned", {1, 1, 0}, 90, 1},
        {"scaled", {0, 0, 0}, 0, 2},
    };
    for (const Case& c : cases) {
        WriterScene s;
        // The map is placed before the write, so the finishing frame has to work with this
        // transform.
        s.map->object->localPosition = c.position;
        s.map->object->localRotation = c.rotation;
        s.map->object->localScale = {c.scale, c.scale, 1};
        s.Write(3, 1, {"...s#....."});
        ScreenWriter& w = *s.writer;
        // One object of each kind, plus a ring collider at column -1, outside the screen's own
        // columns 0 to 9. Each offset is added to the converted cell as it is, neither turned nor
        // scaled with the map.
        struct Placed {
            eng::Object* o;
            eng::Vec3 at;
        } placed[] = {
            {w.collidersByPos.Get({4, 0, 0}), w.S2W({4, 0}) + w.colliderOffset},
            {w.collidersByPos.Get({-1, 5, 0}), w.S2W({-1, 5}) + w.colliderOffset},
            {w.grassByPos.Get({4, 1, 0}), w.S2W({4, 1}) + w.grassOffset},
            {w.ivyByPos.Get({4, 0, 0}), w.S2W({4, 0}) + w.ivyOffset},
        };
        for (const Placed& p : placed) {
            ASSERT_NE(p.o, nullptr) << c.name;
            EXPECT_TRUE(Near(p.o->position(), p.at)) << c.name << ": " << p.o->name;
            EXPECT_EQ(p.o->parent(), w.colliderContainer) << c.name;
            EXPECT_NEAR(p.o->rotation(), w.colliderPool->object->rotation(), 1e-4f) << c.name;
        }
    }
}

TEST(ScreenWriterColliders, GroundCellsAndTheRingBecomeOneShapeThatRaysBounceOff) {
    WriterScene s;
    s.Write(3, 1, {"....##....", ".........."});
    // 60 ring cells (the corners twice) and two ground blocks.
    EXPECT_EQ(s.writer->colliderList.size(), 66u);
    // The ring around 10 by 18 cells is 12 * 20 - 10 * 18 = 60. The list holds both colliders of
    // each corner, 60 + 4 + 2 = 66, but the two share one key in the map, which leaves 60 + 2 =
    // 62.
    EXPECT_EQ(s.writer->collidersByPos.Count(), 62u);
    auto* composite = s.writer->compositeCollider;
    EXPECT_EQ(composite->sourceCount(), 66u);
    EXPECT_EQ(composite->paths().size(), 3u) << "the ring's two outlines and the ledge";
    auto& physics = s.e.GetModule<eng::Physics2D>();
    physics.SyncTransforms();
    // Above the middle of column 4 and four rows over the ledge. The ledge fills row 1, so its top
    // is the lower edge of row 2.
    eng::Vec3 above = s.writer->S2W({4.5f, 6});
    auto hit = physics.Raycast(above, {0, -1}, 2, s.e.layers.GetMask({"Collider"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->object->tag, "LevelCollider");
    EXPECT_NEAR(hit.point.y, s.writer->S2W({0, 2}).y, 1e-3f) << "the ledge's top at row 2";
}

TEST(ScreenWriterColliders, UnloadingGivesEveryObjectBackAndReloadingMakesNoNewOnes) {
    WriterScene s;
    const std::vector<std::string> rows = {"..s#s.....", "..........", "###....###"};
    s.Write(3, 1, rows);
    // Taken after the first load, when the pools have already made their copies, so any growth
    // after the reload means new ones.
    size_t objects = s.e.ObjectCount();
    // Without ivy on the screen, the checks for an empty ivy pool and list would prove nothing.
    ASSERT_GT(s.writer->ivyList.size(), 0u);
    s.writer->UnloadScreen();
    EXPECT_EQ(s.InteriorTiles(), 0);
    for (ObjectPool* p : {s.writer->grassPool, s.writer->ivyPool, s.writer->colliderPool})
        EXPECT_TRUE(p->activeObjects.empty()) << p->object->name;
    EXPECT_TRUE(s.writer->colliderList.empty() && s.writer->grassList.empty() &&
                s.writer->ivyList.empty());
    EXPECT_EQ(s.writer->collidersByPos.Count() + s.writer->grassByPos.Count() +
                  s.writer->ivyByPos.Count(),
              0u);
    // Listens from here on, so warnings from the reload, the load on top of it and the last unload
    // all count.
    eng::LogCapture log;
    s.writer->LoadAtIndex(1);
    s.Run(121);
    EXPECT_EQ(s.e.ObjectCount(), objects) << "the pools hand the same copies out again";
    // Loading again without unloading takes the grass and ivy back first; nothing is doubled.
    s.writer->LoadAtIndex(1);
    s.Run(121);
    s.writer->UnloadScreen();
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0);
}

TEST(ScreenWriterRefresh, RefreshingAPaintedCellRebuildsItsObjects) {
    WriterScene s(true);
    s.Write(3, 1, {".........."});
    // RefreshTile takes map cells, which include the map origin, while the writer's maps and
    // ClearTile use screen cells such as (3, 4).
    eng::Vec3i cell = s.Cell(3, 4), above = s.Cell(3, 5);
    // Painting changes only the map. Each refresh rebuilds the objects of its own cell, so the
    // tuft above needs a refresh of (3, 5) too.
    s.map->SetTile(cell, s.writer->ruleTile());
    s.writer->RefreshTile(cell);
    s.writer->RefreshTile(above);
    EXPECT_TRUE(s.HasCollider(3, 4));
    EXPECT_TRUE(s.writer->grassByPos.Contains({3, 5, 0}));

    // The marker replaces the ground, so one refresh has to take the collider away and put ivy in
    // its place.
    s.map->SetTile(cell, s.writer->solutionTile);
    s.writer->RefreshTile(cell);
    EXPECT_FALSE(s.HasCollider(3, 4));
    eng::Object* ivy = s.writer->ivyByPos.Get({3, 4, 0});
    ASSERT_NE(ivy, nullptr) << "a painted marker shows ivy on its own cell";
    EXPECT_EQ(ivy->localScale.x, -1.f);

    // The ring reaches column 10 and row -1, so column 11 and row -2 are the first cells beyond
    // it, and refreshing them must add nothing.
    size_t colliders = s.writer->colliderList.size();
    s.writer->RefreshTile(s.Cell(11, 4));  // outside the screen and its ring
    s.writer->RefreshTile(s.Cell(3, -2));
    EXPECT_EQ(s.writer->colliderList.size(), colliders);

    // Clearing has to hand the ivy back to its pool as well as drop its key.
    s.writer->ClearTile({3, 4, 0});
    EXPECT_EQ(s.writer->ivyByPos.Get({3, 4, 0}), nullptr);
    EXPECT_TRUE(s.writer->ivyPool->activeObjects.empty());
}

TEST(ScreenWriterEnvironment, SetWorldTakesTheWorldsGroundTileAndGrass) {
    WriterScene s(false, Environment::kind::Forest);
    s.Write(3, 1, {"##########"});
    // Kept to compare with the tile in use after the world's environment changes.
    eng::TileBase* forest = s.writer->ruleTile();
    ASSERT_NE(forest, nullptr);
    EXPECT_EQ(s.writer->grassList.front()->name, "forest grass");
    s.writer->UnloadScreen();
    s.world.environment = Environment::kind::Tundra;
    // Load calls SetWorld again, which is where the changed environment is taken up.
    s.Load(1);
    s.Run(121);
    EXPECT_NE(s.writer->ruleTile(), forest);
    EXPECT_EQ(s.TileAt(0, 0), s.writer->ruleTile());
    // Looks at every tuft, so a single forest one handed out again would show.
    for (eng::Object* g : s.writer->grassList) EXPECT_EQ(g->name, "tundra grass");
}
