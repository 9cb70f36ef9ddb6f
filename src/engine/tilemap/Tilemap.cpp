#include "engine/tilemap/Tilemap.h"

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/tilemap/RuleTile.h"

namespace eng {

void Tilemap::SetTile(Vec3i cell, TileBase* tile) {
    if (!tile) {
        if (cells_.erase(cell)) RefreshAround(cell);
        return;
    }
    Cell& c = cells_[cell];
    c.tile = tile;
    TileData d;
    tile->GetTileData(cell, *this, d);
    c.sprite = d.sprite;
    c.color = d.color;
    c.flags = d.flags;
    RefreshAround(cell);
}

TileBase* Tilemap::GetTile(Vec3i cell) const {
    auto it = cells_.find(cell);
    return it == cells_.end() ? nullptr : it->second.tile;
}

SpritePtr Tilemap::GetSprite(Vec3i cell) const {
    auto it = cells_.find(cell);
    return it == cells_.end() ? nullptr : it->second.sprite;
}

void Tilemap::ClearAllTiles() {
    cells_.clear();
}

void Tilemap::SetColor(Vec3i cell, Rgba c) {
    auto it = cells_.find(cell);
    if (it == cells_.end() || HasFlag(it->second.flags, TileFlags::LockColor)) return;
    it->second.color = c;
}

Rgba Tilemap::GetColor(Vec3i cell) const {
    auto it = cells_.find(cell);
    return it == cells_.end() ? Rgba::white() : it->second.color;
}

void Tilemap::SetTileFlags(Vec3i cell, TileFlags f) {
    if (auto it = cells_.find(cell); it != cells_.end()) it->second.flags = f;
}

void Tilemap::AddTileFlags(Vec3i cell, TileFlags f) {
    if (auto it = cells_.find(cell); it != cells_.end()) it->second.flags = it->second.flags | f;
}

void Tilemap::RemoveTileFlags(Vec3i cell, TileFlags f) {
    if (auto it = cells_.find(cell); it != cells_.end()) it->second.flags = it->second.flags & ~f;
}

TileFlags Tilemap::GetTileFlags(Vec3i cell) const {
    auto it = cells_.find(cell);
    return it == cells_.end() ? TileFlags::None : it->second.flags;
}

void Tilemap::RefreshTile(Vec3i cell) {
    auto it = cells_.find(cell);
    if (it == cells_.end()) return;
    Cell& c = it->second;
    TileData d;
    c.tile->GetTileData(cell, *this, d);
    c.sprite = d.sprite;
    // A cell whose flags were cleared keeps the colour it was given.
    if (HasFlag(c.flags, TileFlags::LockColor)) c.color = d.color;
}

void Tilemap::RefreshAllTiles() {
    for (auto& [cell, c] : cells_) RefreshTile(cell);
}

void Tilemap::RefreshAround(Vec3i cell) {
    RefreshTile(cell);
    for (const Vec3i& o : RuleTile::kOffsets) RefreshTile(cell + o);
}

Vec3 Tilemap::CellToWorld(Vec3i cell) const {
    Vec2 w = object->TransformPoint(CellToLocal(cell));
    return {w.x, w.y, object->position().z};
}

Vec3 Tilemap::GetCellCenterWorld(Vec3i cell) const {
    Vec2 w = object->TransformPoint(CellToLocal(cell, {0.5f, 0.5f}));
    return {w.x, w.y, object->position().z};
}

Vec3i Tilemap::WorldToCell(Vec3 world) const {
    Vec2 l = object->InverseTransformPoint(Vec2(world));
    // A hair of slack so a point computed as k × cellSize lands in cell k despite rounding.
    const float eps = 1e-4f;
    int x = cellSize.x != 0 ? int(std::floor(l.x / cellSize.x + eps)) : 0;
    int y = cellSize.y != 0 ? int(std::floor(l.y / cellSize.y + eps)) : 0;
    return {x, y, 0};
}

CellBounds Tilemap::cellBounds() const {
    CellBounds b;
    bool first = true;
    for (const auto& [p, c] : cells_) {
        if (first) {
            b.min = b.max = p;
            first = false;
            continue;
        }
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b;
}

}  // namespace eng
