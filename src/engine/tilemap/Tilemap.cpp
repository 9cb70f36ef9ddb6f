#include "engine/tilemap/Tilemap.h"

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/tilemap/RuleTile.h"

namespace eng {
namespace {

size_t Hash(Vec3i k) {
    uint64_t h = uint64_t(uint32_t(k.x)) * 0x9e3779b97f4a7c15ull ^
                 uint64_t(uint32_t(k.y)) * 0xc2b2ae3d27d4eb4full ^
                 uint64_t(uint32_t(k.z)) * 0x165667b19e3779f9ull;
    return size_t(h ^ (h >> 29));
}

bool SameRow(Vec3i a, Vec3i b) {
    return a.z == b.z && a.y == b.y;
}

}  // namespace

Tilemap::Tilemap() : table_(16, nullptr) {}
Tilemap::~Tilemap() = default;

Tilemap::Chunk* Tilemap::FindChunk(Vec3i key) const {
    if (last_ && last_->key == key) return last_;
    const size_t mask = table_.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        Chunk* k = table_[i];
        if (!k) return nullptr;
        if (k->key == key) return last_ = k;
    }
}

Tilemap::Chunk& Tilemap::MakeChunk(Vec3i key) {
    if (Chunk* k = FindChunk(key)) return *k;
    auto owned = std::make_unique<Chunk>();
    Chunk* made = owned.get();
    made->key = key;
    auto at = std::lower_bound(
        chunks_.begin(), chunks_.end(), key,
        [](const std::unique_ptr<Chunk>& c, const Vec3i& k) { return DrawOrder{}(c->key, k); });
    chunks_.insert(at, std::move(owned));
    // Kept at most half full, so probes stay short.
    if (chunks_.size() * 2 > table_.size()) {
        table_.assign(table_.size() * 2, nullptr);
        for (auto& c : chunks_) {
            if (c.get() == made) continue;
            size_t mask = table_.size() - 1, i = Hash(c->key) & mask;
            while (table_[i]) i = (i + 1) & mask;
            table_[i] = c.get();
        }
    }
    size_t mask = table_.size() - 1, i = Hash(key) & mask;
    while (table_[i]) i = (i + 1) & mask;
    table_[i] = made;
    return *(last_ = made);
}

void Tilemap::Reserve(const CellBounds& b) {
    if (b.empty()) return;
    Vec3i lo = ChunkKey(b.min), hi = ChunkKey(b.max);
    for (int z = lo.z; z <= hi.z; ++z)
        for (int y = lo.y; y <= hi.y; ++y)
            for (int x = lo.x; x <= hi.x; ++x) MakeChunk({x, y, z});
}

void Tilemap::SetTile(Vec3i cell, TileBase* tile) {
    if (!tile) {
        Chunk* k = FindChunk(ChunkKey(cell));
        if (!k) return;
        Cell& c = k->cells[Slot(cell)];
        if (!c.tile) return;
        c = Cell{};
        --k->count;
        --count_;
        RefreshNeighbours(cell);
        return;
    }
    Chunk& k = MakeChunk(ChunkKey(cell));
    Cell& c = k.cells[Slot(cell)];
    if (!c.tile) {
        ++k.count;
        ++count_;
    }
    c.tile = tile;
    TileData d;
    tile->GetTileData(cell, *this, d);
    c.sprite = std::move(d.sprite);
    c.color = d.color;
    c.flags = d.flags;
    RefreshNeighbours(cell);
}

SpritePtr Tilemap::GetSprite(Vec3i cell) const {
    const Cell* c = Find(cell);
    return c ? c->sprite : nullptr;
}

void Tilemap::ClearAllTiles() {
    // The chunks stay for the cells written next.
    for (auto& k : chunks_) {
        if (k->count == 0) continue;
        k->cells.fill(Cell{});
        k->count = 0;
    }
    count_ = 0;
}

void Tilemap::GetNeighborTiles(Vec3i cell, std::array<TileBase*, 8>& out) const {
    const int lx = cell.x & (kChunk - 1), ly = cell.y & (kChunk - 1);
    if (lx > 0 && lx < kChunk - 1 && ly > 0 && ly < kChunk - 1) {
        // All eight in the cell's own chunk.
        const Chunk* k = FindChunk(ChunkKey(cell));
        if (!k) {
            out.fill(nullptr);
            return;
        }
        for (size_t i = 0; i < 8; ++i) {
            Vec3i o = RuleTile::kOffsets[i];
            out[i] = k->cells[size_t((ly + o.y) << kChunkBits | (lx + o.x))].tile;
        }
        return;
    }
    for (size_t i = 0; i < 8; ++i) out[i] = GetTile(cell + RuleTile::kOffsets[i]);
}

void Tilemap::SetColor(Vec3i cell, Rgba c) {
    Cell* it = Find(cell);
    if (!it || HasFlag(it->flags, TileFlags::LockColor)) return;
    it->color = c;
}

Rgba Tilemap::GetColor(Vec3i cell) const {
    const Cell* c = Find(cell);
    return c ? c->color : Rgba::white();
}

void Tilemap::SetTileFlags(Vec3i cell, TileFlags f) {
    if (Cell* c = Find(cell)) c->flags = f;
}

void Tilemap::AddTileFlags(Vec3i cell, TileFlags f) {
    if (Cell* c = Find(cell)) c->flags = c->flags | f;
}

void Tilemap::RemoveTileFlags(Vec3i cell, TileFlags f) {
    if (Cell* c = Find(cell)) c->flags = c->flags & ~f;
}

TileFlags Tilemap::GetTileFlags(Vec3i cell) const {
    const Cell* c = Find(cell);
    return c ? c->flags : TileFlags::None;
}

void Tilemap::Refresh(Vec3i cell, Cell& c) {
    TileData d;
    c.tile->GetTileData(cell, *this, d);
    if (c.sprite != d.sprite) c.sprite = std::move(d.sprite);
    // A cell whose flags were cleared keeps the colour it was given.
    if (HasFlag(c.flags, TileFlags::LockColor)) c.color = d.color;
}

void Tilemap::RefreshTile(Vec3i cell) {
    if (Cell* c = Find(cell)) Refresh(cell, *c);
}

void Tilemap::RefreshAllTiles() {
    for (auto& k : chunks_) {
        if (k->count == 0) continue;
        for (int y = 0; y < kChunk; ++y)
            for (int x = 0; x < kChunk; ++x) {
                Cell& c = k->cells[size_t(y << kChunkBits | x)];
                if (c.tile)
                    Refresh({(k->key.x << kChunkBits) + x, (k->key.y << kChunkBits) + y, k->key.z},
                            c);
            }
    }
}

void Tilemap::RefreshNeighbours(Vec3i cell) {
    for (const Vec3i& o : RuleTile::kOffsets) {
        const Vec3i n = cell + o;
        Cell* c = Find(n);
        if (!c) continue;
        if (batchDepth_ == 0) {
            Refresh(n, *c);
        } else if (!c->queued) {
            c->queued = true;
            queued_.push_back(n);
        }
    }
}

void Tilemap::EndBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    for (const Vec3i& n : queued_)
        if (Cell* c = Find(n); c && c->queued) {
            c->queued = false;
            Refresh(n, *c);
        }
    queued_.clear();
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
    for (const auto& [p, c] : cells()) {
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

// ---- cells in drawing order ------------------------------------------------------------------

void Tilemap::CellRange::iterator::StartRow() {
    const size_t n = chunks_->size();
    if (row_ >= n) {
        row_ = chunk_ = n;
        y_ = x_ = 0;
        return;
    }
    rowEnd_ = row_ + 1;
    while (rowEnd_ < n && SameRow((*chunks_)[rowEnd_]->key, (*chunks_)[row_]->key)) ++rowEnd_;
    chunk_ = row_;
    y_ = kChunk - 1;
    x_ = 0;
}

void Tilemap::CellRange::iterator::Settle() {
    const size_t n = chunks_->size();
    while (row_ < n) {
        if (x_ >= kChunk) {
            x_ = 0;
            if (++chunk_ >= rowEnd_) {
                chunk_ = row_;
                if (--y_ < 0) {
                    row_ = rowEnd_;
                    StartRow();
                    continue;
                }
            }
        }
        const Chunk& k = *(*chunks_)[chunk_];
        if (k.count == 0) {
            x_ = kChunk;
            continue;
        }
        if (k.cells[size_t(y_ << kChunkBits | x_)].tile) return;
        ++x_;
    }
}

}  // namespace eng
