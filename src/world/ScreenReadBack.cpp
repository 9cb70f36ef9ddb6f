#include "world/ScreenReadBack.h"

#include <array>

#include "engine/tilemap/Tilemap.h"
#include "world/records/Screen.h"

namespace Lyren {

namespace {
constexpr size_t kSlots = size_t(Screen::w * Screen::h);
}  // namespace

bool ScreenReadBack::Read(const ScreenTiles& t, std::vector<Block>& blocks) {
    blocks.assign(kSlots, Block());
    std::array<bool, kSlots> set{};
    bool empty = true;
    for (int x = 0; x < Screen::w; ++x) {
        for (int y = 0; y < Screen::h; ++y) {
            const size_t slot = size_t(x + Screen::w * y);
            const eng::TileBase* tile =
                t.map ? t.map->GetTile(t.origin + eng::Vec3i(x, y, 0)) : nullptr;
            if (!set[slot]) {
                Block::Kind kind = Block::Kind::empty;
                if (tile && tile == t.solution)
                    kind = Block::Kind::solution;
                else if (tile && tile == t.ground)
                    kind = Block::Kind::filled;
                else if (tile && tile == t.window)
                    kind = Block::Kind::window;
                if (kind != Block::Kind::empty) empty = false;
                blocks[slot] = Block({x, y}, kind);
                set[slot] = true;
            }
            if (tile && tile == t.solution) {
                // Slots filled ahead by the rule (one of the four beside the marker) are kept
                // when the loop reaches them.
                BackMarkerWithGround(t, blocks, {x, y, 0});
                for (eng::Vec2i d :
                     {eng::Vec2i{0, 1}, eng::Vec2i{0, -1}, eng::Vec2i{1, 0}, eng::Vec2i{-1, 0}}) {
                    const int nx = x + d.x, ny = y + d.y;
                    if (nx < 0 || nx >= Screen::w || ny < 0 || ny >= Screen::h) continue;
                    const size_t i = size_t(nx + Screen::w * ny);
                    if (blocks[i].kind == Block::Kind::filled) set[i] = true;
                }
            }
        }
    }
    return empty;
}

void ScreenReadBack::BackMarkerWithGround(const ScreenTiles& t, std::vector<Block>& blocks,
                                          eng::Vec3i pos) {
    if (!t.map || !t.ground) return;
    if (blocks.size() != kSlots) blocks.assign(kSlots, Block());
    const eng::Vec3i cell = t.origin + pos;
    const bool above = t.map->GetTile(cell + eng::Vec3i(0, 1, 0)) == t.ground;
    const bool below = t.map->GetTile(cell + eng::Vec3i(0, -1, 0)) == t.ground;
    const bool right = t.map->GetTile(cell + eng::Vec3i(1, 0, 0)) == t.ground;
    const bool left = t.map->GetTile(cell + eng::Vec3i(-1, 0, 0)) == t.ground;
    if (int(above) + int(below) + int(right) + int(left) != 1) return;
    eng::Vec2i target{pos.x, pos.y};
    if (above)
        target.y -= 1;
    else if (below)
        target.y += 1;
    else if (right)
        target.x += 1;
    else
        target.x -= 1;
    if (target.x < 0 || target.x >= Screen::w || target.y < 0 || target.y >= Screen::h) return;
    blocks[size_t(target.x + Screen::w * target.y)] = Block(target, Block::Kind::filled);
}

}  // namespace Lyren
