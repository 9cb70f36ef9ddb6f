#include "world/records/Screen.h"

#include <utility>

#include "engine/Log.h"
#include "engine/Random.h"

namespace Lyren {

Screen::Screen() {
    blocks.reserve(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) blocks.emplace_back(eng::Vec2i{x, y}, Block::empty);
}

Screen::Screen(std::vector<Block> blocks_, int width_, int height_)
    : blocks(std::move(blocks_)), width(width_), height(height_) {}

const Block* Screen::GetBlock(eng::Vec2i cell) const {
    if (cell.x < 0 || cell.x >= width || cell.y < 0 || cell.y >= height) return nullptr;
    const int64_t i = SlotOf(cell);
    return IsInBlockBounds(i) ? &blocks[size_t(i)] : nullptr;
}

Block* Screen::GetBlock(eng::Vec2i cell) {
    return const_cast<Block*>(std::as_const(*this).GetBlock(cell));
}

const Block* Screen::GetNeighbourBlock(int index, eng::Vec2i d) const {
    if (!IsInBlockBounds(index)) return nullptr;
    int64_t n;
    if (d == eng::Vec2i{0, 1})
        n = int64_t(index) + width;
    else if (d == eng::Vec2i{0, -1})
        n = int64_t(index) - width;
    else if (d == eng::Vec2i{-1, 0} || d == eng::Vec2i{1, 0}) {
        n = index + d.x;
        // Slots either side of a row end are adjacent in the array but not on the screen.
        if (!IsInBlockBounds(n) || RowOf(int(n)) != RowOf(index)) return nullptr;
    } else {
        return nullptr;
    }
    return IsInBlockBounds(n) ? &blocks[size_t(n)] : nullptr;
}

int Screen::IndexOf(const Block& block) const {
    if (blocks.empty() || &block < blocks.data() || &block >= blocks.data() + blocks.size())
        return -1;
    return int(&block - blocks.data());
}

const Block* Screen::GetNeighbourBlock(const Block& block, eng::Vec2i direction) const {
    int i = IndexOf(block);
    return i < 0 ? nullptr : GetNeighbourBlock(i, direction);
}

std::optional<std::vector<const Block*>> Screen::GetAirBlocksAboveSurface(int minY,
                                                                          int maxY) const {
    std::vector<const Block*> air;
    for (int i = 0; i < int(blocks.size()); ++i) {
        const Block& b = blocks[i];
        int row = RowOf(i);
        if (row < minY || row > maxY) continue;
        const Block* below = GetNeighbourBlock(i, {0, -1});
        // A climbing marker on the bottom row has nothing to stand on.
        if (b.kind == Block::empty || (b.kind == Block::solution && below)) air.push_back(&b);
    }
    if (air.empty()) {
        eng::LogError("Screen has no grass!");
        return std::nullopt;
    }
    std::vector<const Block*> places;
    for (const Block* b : air) {
        const Block* below = GetNeighbourBlock(*b, {0, -1});
        if (!below || below->kind == Block::filled) places.push_back(b);
    }
    return places;
}

std::optional<eng::Vec2i> Screen::GetRandomAirAboveSurface() const {
    auto places = GetAirBlocksAboveSurface(0, h);
    if (!places || places->empty()) return std::nullopt;
    return (*places)[eng::Random::Range(0, int(places->size()))]->pos;
}

std::optional<eng::Vec2i> Screen::GetLowestAirAboveGround(int minY, int maxY) const {
    auto places = GetAirBlocksAboveSurface(minY, maxY);
    if (!places || places->empty()) return std::nullopt;
    // Slot order runs row by row from the bottom, so the first one is the lowest, leftmost.
    return places->front()->pos;
}

std::optional<eng::Vec2i> Screen::GetHighestAirAboveGround(int minY, int maxY) const {
    auto places = GetAirBlocksAboveSurface(minY, maxY);
    if (!places || places->empty()) return std::nullopt;
    const Block* best = places->front();
    int bestRow = RowOf(IndexOf(*best));
    for (const Block* b : *places)
        if (int row = RowOf(IndexOf(*b)); row > bestRow) best = b, bestRow = row;
    return best->pos;
}

}  // namespace Lyren
