#include "engine/tilemap/RuleTile.h"

#include "engine/tilemap/Tilemap.h"

namespace eng {

bool RuleTile::Rule::SetPattern(const std::vector<std::string>& rows) {
    if (rows.size() != 3) return false;
    std::array<Neighbor, 8> n{};
    size_t k = 0;
    for (size_t r = 0; r < 3; ++r) {
        if (rows[r].size() != 3) return false;
        for (size_t c = 0; c < 3; ++c) {
            if (r == 1 && c == 1) continue;
            switch (rows[r][c]) {
                case '#':
                    n[k] = Neighbor::This;
                    break;
                case '.':
                    n[k] = Neighbor::NotThis;
                    break;
                case '?':
                    n[k] = Neighbor::Any;
                    break;
                default:
                    return false;
            }
            ++k;
        }
    }
    neighbors = n;
    return true;
}

bool RuleTile::Matches(const Rule& r, Vec3i cell, const Tilemap& map) const {
    for (size_t i = 0; i < 8; ++i) {
        if (r.neighbors[i] == Neighbor::Any) continue;
        bool same = map.GetTile(cell + kOffsets[i]) == this;
        if (same != (r.neighbors[i] == Neighbor::This)) return false;
    }
    return true;
}

void RuleTile::GetTileData(Vec3i cell, const Tilemap& map, TileData& out) const {
    out.sprite = defaultSprite;
    out.color = color;
    out.flags = flags;
    for (const Rule& r : rules)
        if (Matches(r, cell, map)) {
            out.sprite = r.sprite;
            return;
        }
}

}  // namespace eng
