// Reading a screen's cells back from the tile map into blocks, the way from what the level
// editor painted to a screen record: the tile in a cell gives the block's kind, and a climbing
// marker gets ground behind it.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "world/records/Block.h"

namespace eng {
class TileBase;
class Tilemap;
}  // namespace eng

namespace Lyren {

// The map and the tiles a screen is read with; `origin` is the map cell of its block (0, 0).
struct ScreenTiles {
    const eng::Tilemap* map = nullptr;
    eng::Vec3i origin;
    const eng::TileBase* ground = nullptr;
    const eng::TileBase* solution = nullptr;
    const eng::TileBase* window = nullptr;
};

namespace ScreenReadBack {

// Fills `blocks` with one block per slot (x + 10 y) from the map; true when every cell was
// empty. A tile of another environment reads as empty.
bool Read(const ScreenTiles& tiles, std::vector<Block>& blocks);

// A climbing marker at local cell `pos` needs ground behind it: with exactly one ground
// neighbour (margin cells count), the cell on the far side (ground above or below) or the
// ground cell itself (left or right) becomes ground in `blocks`, when it lies inside the screen.
void BackMarkerWithGround(const ScreenTiles& tiles, std::vector<Block>& blocks, eng::Vec3i pos);

}  // namespace ScreenReadBack

}  // namespace Lyren
