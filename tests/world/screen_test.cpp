#include <gtest/gtest.h>

#include <optional>

#include "engine/Log.h"
#include "engine/Random.h"
#include "world/ScreenRows.h"

using namespace Lyren;
using eng::Vec2i;

namespace {
struct NeighbourCase {
    int index;
    Vec2i direction;
    int expected;  // slot, or -1 for none
};
}  // namespace

TEST(ScreenNeighbours, FollowTheGridWithoutWrappingAcrossRows) {
    Screen s;
    const NeighbourCase cases[] = {
        {9, {1, 0}, -1},    // column 9 has no right neighbour though slot 10 exists
        {10, {-1, 0}, -1},  // column 0 has no left neighbour though slot 9 exists
        {0, {-1, 0}, -1},   // before the array
        {179, {1, 0}, -1},  // after the array
        {11, {1, 0}, 12},  {11, {-1, 0}, 10}, {11, {0, 1}, 21},
        {11, {0, -1}, 1},  {5, {0, -1}, -1},                       // below the bottom row
        {175, {0, 1}, -1},                                         // above the top row
        {11, {1, 1}, -1},                                          // not a unit direction
        {11, {0, 2}, -1},  {-1, {1, 0}, -1},  {180, {0, -1}, -1},  // index outside the array
    };
    for (const auto& c : cases) {
        const Block* n = s.GetNeighbourBlock(c.index, c.direction);
        if (c.expected < 0)
            EXPECT_EQ(n, nullptr) << "slot " << c.index;
        else
            EXPECT_EQ(n, &s.blocks[c.expected]) << "slot " << c.index;
    }
}

TEST(ScreenNeighbours, ByBlockFindTheVeryObjectOnly) {
    Screen s;
    EXPECT_EQ(s.GetNeighbourBlock(s.blocks[9], {-1, 0}), &s.blocks[8]);
    EXPECT_EQ(s.GetNeighbourBlock(s.blocks[9], {1, 0}), nullptr);
    Block lookalike = s.blocks[9];
    EXPECT_EQ(s.GetNeighbourBlock(lookalike, {-1, 0}), nullptr);
}

TEST(ScreenStandingPlaces, BottomRowAirStandsButMarkersDoNot) {
    // Row 1: air over ground, a marker over ground, air over a window, a marker over air.
    // Row 0: ground, ground, window, air, then a marker and air with nothing below.
    Screen s = ScreenFromRows({".s.s......", "##w.s....."});
    auto places = s.GetAirBlocksAboveSurface(0, 1);
    ASSERT_TRUE(places);
    std::vector<Vec2i> got;
    for (const Block* b : *places) got.push_back(b->pos);
    std::vector<Vec2i> expected = {{3, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {0, 1}, {1, 1}};
    EXPECT_EQ(got, expected);
}

TEST(ScreenStandingPlaces, NoAirInTheRowsIsAnErrorButNoGroundIsJustEmpty) {
    Screen full = ScreenFromRows(std::vector<std::string>(18, "##########"));
    {
        eng::LogCapture log;
        EXPECT_FALSE(full.GetAirBlocksAboveSurface(0, 17));
        EXPECT_EQ(log.Count("Screen has no grass!"), 1);
        EXPECT_FALSE(full.GetRandomAirAboveSurface());
        EXPECT_FALSE(full.GetLowestAirAboveGround(0, 0));
    }
    // Air floating over windows: kept by the first pass, none stand on anything.
    Screen windows = ScreenFromRows({"..........", "wwwwwwwwww", "wwwwwwwwww"});
    eng::LogCapture log;
    auto places = windows.GetAirBlocksAboveSurface(2, 2);
    ASSERT_TRUE(places);
    EXPECT_TRUE(places->empty());
    EXPECT_EQ(log.lines.size(), 0u);
}

TEST(ScreenStandingPlaces, LowestAndHighestAreTheLeftmostOfTheirRows) {
    EXPECT_EQ(Screen().GetLowestAirAboveGround(0, 0), std::optional<Vec2i>(Vec2i{0, 0}));

    Screen s = ScreenFromRows({"..........", "......####", "..........", "##########"});
    EXPECT_EQ(s.GetLowestAirAboveGround(0, 17), std::optional<Vec2i>(Vec2i{0, 1}));
    EXPECT_EQ(s.GetHighestAirAboveGround(0, 17), std::optional<Vec2i>(Vec2i{6, 3}));
    EXPECT_EQ(s.GetHighestAirAboveGround(0, 2), std::optional<Vec2i>(Vec2i{0, 1}));
}

TEST(ScreenStandingPlaces, RandomPlaceIsAlwaysOneOfThem) {
    std::vector<std::string> rows(18, "##########");
    rows[0] = ".###.####.";
    Screen s = ScreenFromRows(rows);
    eng::Random::InitState(7);
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 300; ++i) {
        auto p = s.GetRandomAirAboveSurface();
        ASSERT_TRUE(p);
        ASSERT_EQ(p->y, 17);
        ASSERT_TRUE(p->x == 0 || p->x == 4 || p->x == 9) << p->x;
        seen[p->x == 0 ? 0 : p->x == 4 ? 1 : 2]++;
    }
    for (int n : seen) EXPECT_GT(n, 50);
}
