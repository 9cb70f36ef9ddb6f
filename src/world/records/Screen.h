// A screen of a world: 10 × 18 blocks in one array, bottom row first, each row left to right.
// Also the queries other parts use to find standing places on it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "world/records/Block.h"

namespace Lyren {

class Screen {
  public:
    static constexpr int w = 10;
    static constexpr int h = 18;
    // With the writer's ring of margin cells; also how far apart stacked screens are, in cells.
    static constexpr int totalW = w + 2;
    static constexpr int totalH = h + 2;

    // Stored members, in file order. `width` and `height` are meant to stay as constructed; they
    // are plain so the file codec can fill them.
    std::vector<Block> blocks;
    int width = w;
    int height = h;

    // All air, every block at its own cell: a screen that reads safely before anyone fills it.
    Screen();
    Screen(std::vector<Block> blocks_, int width_, int height_);

    bool IsInBlockBounds(int64_t i) const { return i >= 0 && i < int64_t(blocks.size()); }
    // In 64 bits: a screen read from a file may claim any width.
    int64_t SlotOf(eng::Vec2i cell) const { return cell.x + int64_t(cell.y) * width; }
    // The block at a cell, or null outside the screen.
    const Block* GetBlock(eng::Vec2i cell) const;
    Block* GetBlock(eng::Vec2i cell);

    // The neighbour in a unit direction, or null: outside the array, across a row end, or for
    // any other direction.
    const Block* GetNeighbourBlock(int index, eng::Vec2i direction) const;
    // The same for the slot holding this very block object; a block from elsewhere has none.
    const Block* GetNeighbourBlock(const Block& block, eng::Vec2i direction) const;

    // Standing places with rows in minY..maxY, in slot order. No list (and the error logged)
    // when the rows hold no air at all.
    std::optional<std::vector<const Block*>> GetAirBlocksAboveSurface(int minY, int maxY) const;
    // The single-place queries give nothing when the screen has no standing place there.
    std::optional<eng::Vec2i> GetRandomAirAboveSurface() const;
    std::optional<eng::Vec2i> GetLowestAirAboveGround(int minY, int maxY) const;
    std::optional<eng::Vec2i> GetHighestAirAboveGround(int minY, int maxY) const;

  private:
    int RowOf(int index) const { return width > 0 ? index / width : 0; }
    int IndexOf(const Block& block) const;
};

}  // namespace Lyren
