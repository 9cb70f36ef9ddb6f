// The stroke history on its own, and a screen as world text.
#include <gtest/gtest.h>

#include "editor/ScreenText.h"
#include "editor/StrokeHistory.h"
#include "engine/Log.h"
#include "engine/tilemap/TileBase.h"

using namespace Lyren;

TEST(StrokeHistory, AStrokeKeepsEachCellsFirstAndLastTileAndDropsWhatItPaintedBack) {
    // The tiles stay blank, as the history is judged only by which tile each pointer names.
    eng::Tile a, b;
    StrokeHistory h;
    h.Record({0, 0, 0}, nullptr, &a);  // outside a stroke: not recorded
    EXPECT_FALSE(h.CanUndo());
    h.Begin();
    // These two records of one cell merge: nothing to a, then a to b, is kept as nothing to b.
    h.Record({1, 0, 0}, nullptr, &a);
    h.Record({1, 0, 0}, &a, &b);
    h.Record({2, 0, 0}, &b, &a);
    h.Record({2, 0, 0}, &a, &b);  // back to what it was
    h.End();
    StrokeHistory::Stroke s = h.Undo();
    // Cell (2, 0, 0) went from b to a and back to b, so only the first cell is left.
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].before, nullptr);
    EXPECT_EQ(s[0].after, &b);
    EXPECT_TRUE(h.CanRedo());
    EXPECT_EQ(h.Redo().size(), 1u);

    h.Begin();
    h.End();
    EXPECT_TRUE(h.CanUndo()) << "an empty stroke is not kept and forgets nothing";
    // One stroke is still held from above. Three more make four, and a limit of two leaves just
    // the last two, so the third undo has nothing.
    h.limit = 2;
    for (int i = 0; i < 3; ++i) {
        h.Begin();
        h.Record({i, 5, 0}, nullptr, &a);
        h.End();
    }
    EXPECT_FALSE(h.Undo().empty());
    EXPECT_FALSE(h.Undo().empty());
    EXPECT_FALSE(h.CanUndo()) << "the oldest strokes go first";
}

TEST(ScreenText, AScreenComesBackFromItsTextAndBadTextGivesNone) {
    eng::SetLogEcho(false);
    Screen s;
    // Three kinds in three places, so that swapped axes or mixed-up kinds would show when every
    // block is compared.
    s.GetBlock({0, 0})->kind = Block::Kind::filled;
    s.GetBlock({9, 17})->kind = Block::Kind::solution;
    s.GetBlock({4, 8})->kind = Block::Kind::window;
    const std::string text = ScreenText::Format(s, Environment::kind::Tundra);
    std::optional<Screen> back = ScreenText::Parse(text, "shared.world");
    ASSERT_TRUE(back);
    for (int y = 0; y < Screen::h; ++y)
        for (int x = 0; x < Screen::w; ++x)
            EXPECT_EQ(back->GetBlock({x, y})->kind, s.GetBlock({x, y})->kind) << x << "," << y;
    // Two blocks are far too few for a screen, so there is no result rather than a part-filled
    // one.
    EXPECT_FALSE(ScreenText::Parse("screen 0\n##\n", "short.world"));
    EXPECT_FALSE(ScreenText::Parse("", "empty.world"));
}
