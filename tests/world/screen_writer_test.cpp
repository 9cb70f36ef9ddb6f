// Writing a screen's cells: the loading steps, the margin ring and its openings, padding, and
// the writer's empty states.
#include <gtest/gtest.h>

#include "writer_scene.h"

using namespace Lyren;

namespace {
const std::vector<std::string> kAllGround(18, "##########");
}  // namespace

TEST(ScreenWriterLoading, StepsWriteTwoSlotsEachAndFinishInTheStepThatFindsNoSlotLeft) {
    // Slots written after k steps of 180 over 120: steps share a slot, ⌊(k−1)·1.5⌋ + 2 in all.
    struct Case {
        int frames, cells, loadIndex;
        bool loading, finished;
    } cases[] = {{1, 2, 1, true, false},       {2, 3, 2, true, false},
                 {3, 5, 3, true, false},       {4, 6, 4, true, false},
                 {119, 179, 119, true, false}, {120, 180, 120, true, false},
                 {121, 180, 120, false, true}};
    WriterScene s;
    s.SetScreens(3, kAllGround);
    s.Load(1);
    EXPECT_TRUE(s.writer->loading);
    EXPECT_FALSE(s.writer->finished);
    int run = 0;
    for (const Case& c : cases) {
        s.Run(c.frames - run);
        run = c.frames;
        EXPECT_EQ(s.InteriorTiles(), c.cells) << "after " << c.frames << " frames";
        EXPECT_EQ(s.writer->loadIndex, c.loadIndex) << c.frames;
        EXPECT_EQ(s.writer->loading, c.loading) << c.frames;
        EXPECT_EQ(s.writer->finished, c.finished) << c.frames;
        // Nothing but the cells is placed before the finishing frame.
        EXPECT_EQ(s.writer->colliderList.empty(), !c.finished) << c.frames;
    }
}

TEST(ScreenWriterLoading, TheFinishingFrameFollowsFromFramesToLoad) {
    struct Case {
        int framesToLoad, finishingFrame;
    } cases[] = {{120, 121}, {60, 60}, {200, 201}, {1, 1}};
    for (const Case& c : cases) {
        WriterScene s;
        s.writer->framesToLoad = c.framesToLoad;
        s.SetScreens(1, kAllGround);
        s.Load(0);
        s.Run(c.finishingFrame - 1);
        EXPECT_FALSE(s.writer->finished) << c.framesToLoad;
        s.Run(1);
        EXPECT_TRUE(s.writer->finished) << c.framesToLoad;
        EXPECT_EQ(s.InteriorTiles(), 180) << c.framesToLoad;
    }
}

TEST(ScreenWriterMargins, AWindowOpensTheMarginCellBesideItOnlyWithAWindowTowardTheMiddle) {
    struct Case {
        const char* name;
        std::vector<eng::Vec2i> windows;
        std::vector<eng::Vec2i> open, closed;  // margin cells
    } cases[] = {
        {"row 0, column 4", {{4, 0}}, {{4, -1}}, {{3, -1}, {5, -1}}},
        {"row 0, column 0 alone", {{0, 0}}, {}, {{0, -1}, {-1, 0}, {-1, -1}}},
        {"row 0, columns 0 and 1", {{0, 0}, {1, 0}}, {{0, -1}, {1, -1}}, {{-1, 0}, {-1, -1}}},
        {"row 0, columns 8 and 9", {{8, 0}, {9, 0}}, {{8, -1}, {9, -1}}, {{10, 0}, {10, -1}}},
        {"row 17, column 4", {{4, 17}}, {{4, 18}}, {{3, 18}, {5, 18}}},
        {"column 0, row 5", {{0, 5}}, {{-1, 5}}, {{-1, 4}, {-1, 6}}},
        // Stacked windows stay windows, so the end of the side opens; (9, 18) would need (8, 17).
        {"column 9, rows 16 and 17",
         {{9, 16}, {9, 17}},
         {{10, 16}, {10, 17}},
         {{9, 18}, {10, 18}, {10, 15}}},
        {"column 0, rows 0 and 1",
         {{0, 0}, {0, 1}},
         {{-1, 0}, {-1, 1}},
         {{-1, 2}, {-1, -1}, {0, -1}}},
    };
    for (const Case& c : cases) {
        Screen screen;
        for (eng::Vec2i w : c.windows) screen.GetBlock(w)->kind = Block::window;
        WriterScene s;
        // A middle screen, so no padding covers the openings.
        s.world.screens.assign(3, screen);
        s.Load(1);
        s.Run(121);
        for (eng::Vec2i m : c.open) {
            EXPECT_FALSE(s.HasTile(m.x, m.y)) << c.name << ": (" << m.x << ", " << m.y << ")";
            EXPECT_FALSE(s.HasCollider(m.x, m.y)) << c.name << ": (" << m.x << ", " << m.y << ")";
        }
        for (eng::Vec2i m : c.closed) {
            EXPECT_EQ(s.TileAt(m.x, m.y), s.writer->ruleTile())
                << c.name << ": (" << m.x << ", " << m.y << ")";
            EXPECT_TRUE(s.HasCollider(m.x, m.y)) << c.name << ": (" << m.x << ", " << m.y << ")";
        }
    }
}

TEST(ScreenWriterMargins, AWindowClearsTheGroundWrittenBelowItButItsColliderStays) {
    WriterScene s;
    // Ground at (4, 0) is written before the window at (4, 1), which then clears it.
    s.Write(3, 1, {"..........", "....w.....", "....#....."});
    EXPECT_FALSE(s.HasTile(4, 0));
    EXPECT_TRUE(s.HasCollider(4, 0)) << "colliders come from the blocks, not the cells";
    EXPECT_EQ(s.TileAt(4, 1), s.writer->windowTile);

    WriterScene above;
    above.Write(3, 1, {"....#.....", "....w.....", ".........."});
    EXPECT_EQ(above.TileAt(4, 2), above.writer->ruleTile())
        << "ground written after the window stays";
}

// The ground of the ring goes down during the loading steps; the finishing frame still decides
// each margin cell from the map, and a load cut short leaves the ring as it found it.
TEST(ScreenWriterMargins, RingGroundLaidWhileLoadingEndsAsTheFinishDecides) {
    WriterScene s;
    s.SetScreens(3, {"....w....."});
    s.Load(1);
    s.Run(20);
    ASSERT_TRUE(s.writer->loading);
    EXPECT_EQ(s.TileAt(-1, 9), s.writer->ruleTile()) << "laid while loading";
    EXPECT_FALSE(s.HasCollider(-1, 9)) << "colliders wait for the finish";
    EXPECT_FALSE(s.HasTile(4, -1)) << "the opening below the window is never laid";
    s.Run(s.writer->framesToLoad);
    EXPECT_TRUE(s.HasCollider(-1, 9));
    EXPECT_FALSE(s.HasTile(4, -1));

    // A window left in the map by the screen before (loaded over without an unload) keeps its
    // opening, although the new screen's blocks have none there.
    s.writer->LoadScreen(ScreenFromRows({".........."}));
    s.Run(s.writer->framesToLoad + 1);
    ASSERT_TRUE(s.writer->finished);
    EXPECT_EQ(s.TileAt(4, 0), s.writer->windowTile);
    EXPECT_FALSE(s.HasTile(4, -1)) << "laid from the blocks, then given back at the finish";
    EXPECT_FALSE(s.HasCollider(4, -1));

    // Cut short at a place never written (the top screen): neither ring nor padding is left.
    s.writer->UnloadScreen();
    s.Load(2);
    s.Run(20);
    EXPECT_EQ(s.TileAt(-1, 9), s.writer->ruleTile());
    EXPECT_EQ(s.TileAt(3, Screen::h + 1), s.writer->ruleTile());
    s.writer->UnloadScreen();
    for (int x = -1; x <= Screen::w; ++x)
        for (int y : {-1, Screen::h, Screen::h + 1})
            EXPECT_FALSE(s.HasTile(x, y)) << x << ", " << y;
    for (int y = 0; y < Screen::h; ++y) EXPECT_FALSE(s.HasTile(-1, y)) << y;
}

TEST(ScreenWriterMargins, MarkersHideInPlayAndShowInTheEditor) {
    for (bool editor : {false, true}) {
        WriterScene s(editor);
        s.Write(3, 1, {"s...w....."});
        eng::Rgba expected = editor ? eng::Rgba::white() : eng::Rgba::clear();
        EXPECT_EQ(s.map->GetColor(s.Cell(0, 0)), expected) << editor;
        EXPECT_EQ(s.map->GetColor(s.Cell(4, 0)), expected) << editor;
        EXPECT_EQ(s.TileAt(0, 0), s.writer->solutionTile);
    }
}

TEST(ScreenWriterPadding, TheFirstScreenGetsTwoRowsBelowAndTheLastTwoAboveWithoutColliders) {
    struct Case {
        int screens, index;
        bool below, above;
    } cases[] = {
        {3, 0, true, false}, {3, 2, false, true}, {3, 1, false, false}, {1, 0, true, true}};
    for (const Case& c : cases) {
        WriterScene s;
        // A window over the bottom margin: the first screen's padding closes it anyway.
        s.Write(c.screens, c.index, {"....w....."});
        std::string name = std::to_string(c.index) + " of " + std::to_string(c.screens);
        for (int x = -1; x <= 10; ++x) {
            EXPECT_EQ(s.HasTile(x, -1), c.below || x != 4) << name << " x " << x;
            EXPECT_EQ(s.HasTile(x, -2), c.below) << name << " x " << x;
            EXPECT_FALSE(s.HasTile(x, -3)) << name << " x " << x;
            EXPECT_TRUE(s.HasTile(x, 18)) << name << " x " << x;
            EXPECT_EQ(s.HasTile(x, 19), c.above) << name << " x " << x;
            EXPECT_FALSE(s.HasTile(x, 20)) << name << " x " << x;
            EXPECT_FALSE(s.HasCollider(x, -2));
            EXPECT_FALSE(s.HasCollider(x, 19));
        }
        EXPECT_FALSE(s.HasCollider(4, -1)) << name << ": padding places no collider in the opening";
    }
}

TEST(ScreenWriterIndex, BelowZeroStaysEmptyAndPastTheTopClosesAnEmptyScreenOnlyInTheEditor) {
    struct Case {
        int index;
        bool editor, closedRing;
    } cases[] = {{-1, false, false}, {-1, true, false}, {2, false, false}, {2, true, true}};
    for (const Case& c : cases) {
        WriterScene s(c.editor);
        s.SetScreens(2, kAllGround);
        s.writer->SetLevelIndex(5);
        s.Load(c.index);
        s.Run(121);
        std::string name = std::to_string(c.index) + (c.editor ? " in the editor" : " in play");
        EXPECT_FALSE(s.writer->loading) << name;
        EXPECT_EQ(s.writer->levelIndex, c.index < 0 ? 5 : c.index) << name;
        EXPECT_EQ(s.InteriorTiles(), 0) << name;
        int ring = 0, colliders = 0;
        for (int x = -1; x <= 10; ++x)
            for (int y = -1; y <= 18; ++y)
                if (x == -1 || x == 10 || y == -1 || y == 18) {
                    ring += s.TileAt(x, y) == s.writer->ruleTile();
                    colliders += s.HasCollider(x, y);
                }
        EXPECT_EQ(ring, c.closedRing ? 60 : 0) << name;
        EXPECT_EQ(colliders, c.closedRing ? 60 : 0) << name;
        EXPECT_EQ(s.writer->grassList.size(), 0u) << name;
    }
}

TEST(ScreenWriterIndex, ClearMapEmptiesTheInteriorAndKeepsTheMargins) {
    WriterScene s;
    s.Write(3, 1, kAllGround);
    s.writer->ClearMap();
    EXPECT_EQ(s.InteriorTiles(), 0);
    for (int x = -1; x <= 10; ++x) {
        EXPECT_TRUE(s.HasTile(x, -1)) << x;
        EXPECT_TRUE(s.HasTile(x, 18)) << x;
    }
    for (int y = 0; y < 18; ++y) {
        EXPECT_TRUE(s.HasTile(-1, y)) << y;
        EXPECT_TRUE(s.HasTile(10, y)) << y;
    }
}

TEST(ScreenWriterIndex, ScreensStackTwentyCellsApartAndTheWriterMovesToItsPlace) {
    WriterScene s;
    s.Write(5, 3, {"#........."});
    EXPECT_EQ(s.writer->mapOrigin(), eng::Vec3i(0, 60, 0));
    EXPECT_TRUE(s.map->HasTile({0, 60, 0}));
    EXPECT_TRUE(s.map->HasTile({0, 78, 0})) << "top margin at 20 L + 18";
    EXPECT_FALSE(s.map->HasTile({0, 79, 0}));
    EXPECT_NEAR(s.writer->object->localPosition.y, 9.6f, 1e-5f);
    eng::Vec3 corner = s.writer->S2W({2, 1});
    EXPECT_NEAR(corner.x, 0.32f, 1e-5f);
    EXPECT_NEAR(corner.y, 9.76f, 1e-5f);
}

TEST(ScreenWriterIndex, ABlockOutsideTheScreenIsReportedAndLeftOut) {
    WriterScene s;
    Screen damaged;
    damaged.blocks[0] = Block({3, 40}, Block::filled);  // would be screen 3's cell
    s.world.screens.assign(3, damaged);
    eng::LogCapture log;
    s.Load(1);
    s.Run(121);
    EXPECT_FALSE(s.map->HasTile({3, 60, 0}));
    EXPECT_EQ(log.Count("outside the screen"), 1);
    EXPECT_TRUE(s.writer->finished);
}
