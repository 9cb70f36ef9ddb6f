// The writer's way back from the tile map to a screen record (with the ground rule for climbing
// markers) and storing it into the world.
#include <gtest/gtest.h>

#include "writer_scene.h"

using namespace Lyren;

namespace {
struct Paint {
    int x, y;
    char what;  // '#' ground, 's' marker, 'w' window
};

// Paints cells of the writer's screen straight into the map and reads them back.
std::optional<Screen> ReadBack(WriterScene& s, const std::vector<Paint>& cells) {
    s.SetScreens(3);
    s.Load(1);
    for (const Paint& p : cells) {
        eng::TileBase* t = p.what == '#'   ? s.writer->ruleTile()
                           : p.what == 's' ? s.writer->solutionTile
                                           : s.writer->windowTile;
        s.map->SetTile(s.Cell(p.x, p.y), t);
    }
    s.writer->WriteToScreen();
    return s.writer->screen;
}

Block::Kind KindAt(const Screen& s, int x, int y) {
    return s.GetBlock({x, y})->kind;
}
}  // namespace

TEST(ScreenWriterReadBack, AClimbingMarkerIsBackedByGroundOnlyWithExactlyOneGroundNeighbour) {
    struct Case {
        const char* name;
        std::vector<Paint> ground;
        eng::Vec2i becomesGround;  // (-1, -1): nothing new
    };
    const Case cases[] = {
        {"ground above: the cell below", {{4, 6, '#'}}, {4, 4}},
        {"ground below: the cell above", {{4, 4, '#'}}, {4, 6}},
        {"ground right: unchanged", {{5, 5, '#'}}, {-1, -1}},
        {"ground left: unchanged", {{3, 5, '#'}}, {-1, -1}},
        {"two neighbours: nothing", {{4, 6, '#'}, {3, 5, '#'}}, {-1, -1}},
    };
    for (const Case& c : cases) {
        WriterScene s;
        std::vector<Paint> cells = c.ground;
        cells.push_back({4, 5, 's'});
        auto screen = ReadBack(s, cells);
        ASSERT_TRUE(screen) << c.name;
        EXPECT_EQ(KindAt(*screen, 4, 5), Block::solution) << c.name;
        int filled = 0;
        for (const Block& b : screen->blocks) filled += b.kind == Block::filled;
        int expected = int(c.ground.size()) + (c.becomesGround.x >= 0 ? 1 : 0);
        EXPECT_EQ(filled, expected) << c.name;
        if (c.becomesGround.x >= 0) {
            EXPECT_EQ(KindAt(*screen, c.becomesGround.x, c.becomesGround.y), Block::filled)
                << c.name;
        }
    }
}

TEST(ScreenWriterReadBack, TheRuleStaysInsideTheScreenAndAgainstTheMargins) {
    WriterScene s;
    // A marker in the top row whose only ground neighbour is the margin above: the cell below
    // becomes ground. One in the bottom row backed by the bottom margin would need row 1.
    s.SetScreens(3);
    s.Load(1);
    s.map->SetTile(s.Cell(2, 18), s.writer->ruleTile());
    s.map->SetTile(s.Cell(2, 17), s.writer->solutionTile);
    s.map->SetTile(s.Cell(7, 0), s.writer->solutionTile);
    s.map->SetTile(s.Cell(7, -1), s.writer->ruleTile());
    s.map->SetTile(s.Cell(0, 9), s.writer->solutionTile);
    s.map->SetTile(s.Cell(-1, 9), s.writer->ruleTile());
    s.writer->WriteToScreen();
    ASSERT_TRUE(s.writer->screen);
    EXPECT_EQ(KindAt(*s.writer->screen, 2, 16), Block::filled);
    EXPECT_EQ(KindAt(*s.writer->screen, 7, 1), Block::filled);
    EXPECT_EQ(KindAt(*s.writer->screen, 0, 9), Block::solution) << "the margin cell is outside";
}

TEST(ScreenWriterReadBack, EmptyScreensReadBackAsNoneAndAreNotStored) {
    WriterScene s;
    auto none = ReadBack(s, {});
    EXPECT_FALSE(none);
    EXPECT_TRUE(s.writer->WriteToScreen());
    s.writer->SaveScreen();
    EXPECT_EQ(s.world.screens.size(), 3u);

    WriterScene windows;
    auto onlyWindows = ReadBack(windows, {{3, 3, 'w'}});
    ASSERT_TRUE(onlyWindows) << "a window is a painted cell";
    EXPECT_EQ(KindAt(*onlyWindows, 3, 3), Block::window);
}

TEST(ScreenWriterSaving, SaveToWorldReplacesTheScreenOrAppendsPastTheTop) {
    WriterScene s;
    s.SetScreens(7);
    s.Load(6);
    s.map->SetTile(s.Cell(1, 1), s.writer->ruleTile());
    s.writer->SaveScreen();
    ASSERT_EQ(s.world.screens.size(), 7u);
    EXPECT_EQ(KindAt(s.world.screens[6], 1, 1), Block::filled);

    s.writer->levelIndex = 7;
    s.writer->SaveToWorld();
    ASSERT_EQ(s.world.screens.size(), 8u);
    EXPECT_EQ(KindAt(s.world.screens[7], 1, 1), Block::filled);
}

TEST(ScreenWriterSaving, LoadBelowFillsSeventeenRowsUnderTheScreenWithoutColliders) {
    WriterScene s;
    s.SetScreens(1);
    s.Load(0);
    size_t colliders = s.writer->colliderList.size();
    s.writer->LoadBelow();
    for (int x : {0, 9})
        for (int y : {-1, -17}) EXPECT_EQ(s.TileAt(x, y), s.writer->ruleTile()) << x << "," << y;
    EXPECT_FALSE(s.HasTile(0, -18));
    EXPECT_EQ(s.writer->colliderList.size(), colliders);
}
