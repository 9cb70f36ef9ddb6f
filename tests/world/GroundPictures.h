// The picture a cell of the terrain should show, worked out cell by cell from the tiles around
// it, so that a test can compare it with the picture the map chose through its own neighbour
// lookup and refreshes.
#pragma once

#include "engine/tilemap/RuleTile.h"
#include "engine/tilemap/Tilemap.h"

// For a rule tile, the sprite of its first rule whose neighbours match (its default without one);
// for any other tile, the sprite the map holds.
inline eng::SpritePtr PictureFromNeighbours(const eng::Tilemap& map, eng::Vec3i cell) {
    const eng::RuleTile* rule = map.GetTile<eng::RuleTile>(cell);
    if (!rule) return map.GetSprite(cell);
    for (const eng::RuleTile::Rule& r : rule->rules) {
        bool match = true;
        for (size_t i = 0; i < 8 && match; ++i) {
            if (r.neighbors[i] == eng::RuleTile::Neighbor::Any) continue;
            const bool same = map.GetTile(cell + eng::RuleTile::kOffsets[i]) == rule;
            match = same == (r.neighbors[i] == eng::RuleTile::Neighbor::This);
        }
        if (match) return r.sprite;
    }
    return rule->defaultSprite;
}

// How many cells of the map show another picture than their neighbours give.
inline int CellsShowingTheWrongPicture(const eng::Tilemap& map) {
    int wrong = 0;
    for (const auto& [cell, c] : map.cells()) wrong += c.sprite != PictureFromNeighbours(map, cell);
    return wrong;
}
