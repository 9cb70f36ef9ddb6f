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

namespace {
// Bit i set: neighbour i holds `tile`.
bool MatchesMask(const RuleTile::Rule& r, unsigned same) {
    for (size_t i = 0; i < 8; ++i) {
        if (r.neighbors[i] == RuleTile::Neighbor::Any) continue;
        if (bool((same >> i) & 1u) != (r.neighbors[i] == RuleTile::Neighbor::This)) return false;
    }
    return true;
}

unsigned SameMask(const RuleTile* tile, Vec3i cell, const Tilemap& map) {
    std::array<TileBase*, 8> n;
    map.GetNeighborTiles(cell, n);
    unsigned same = 0;
    for (size_t i = 0; i < 8; ++i) same |= unsigned(n[i] == tile) << i;
    return same;
}
}  // namespace

bool RuleTile::Matches(const Rule& r, Vec3i cell, const Tilemap& map) const {
    return MatchesMask(r, SameMask(this, cell, map));
}

void RuleTile::GetTileData(Vec3i cell, const Tilemap& map, TileData& out) const {
    out.color = color;
    out.flags = flags;
    // The neighbours are looked at once, whatever the number of rules.
    const int i = RuleFor(SameMask(this, cell, map));
    out.sprite = i >= 0 ? rules[size_t(i)].sprite : defaultSprite;
}

int RuleTile::RuleFor(unsigned same) const {
    if (lookupFor_ != rules.data() || lookupCount_ != rules.size()) {
        lookup_.fill(-1);
        lookupFor_ = rules.data();
        lookupCount_ = rules.size();
    }
    int16_t& slot = lookup_[same & 0xffu];
    if (slot < 0) {
        slot = 0;
        for (size_t k = 0; k < rules.size(); ++k)
            if (MatchesMask(rules[k], same)) {
                slot = int16_t(k + 1);
                break;
            }
    }
    return slot - 1;
}

}  // namespace eng
