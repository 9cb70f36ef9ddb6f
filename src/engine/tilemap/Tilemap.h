// A grid of cells (0.16 units square unless set) in its object's space, keyed by Vec3i, each
// holding a tile, the sprite that tile chose for it, a colour and flags. Setting or clearing a
// cell refreshes it and its eight neighbours, so rule tiles around it pick their sprites again.
//
// Cells live in square chunks that are kept once made: looking a cell up costs a few steps, and
// writing cells again where cells have been never touches the heap.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/tilemap/TileBase.h"

namespace eng {

// Cells from `min` to `max`, both included; empty when max < min.
struct CellBounds {
    Vec3i min{0, 0, 0}, max{-1, -1, -1};
    bool empty() const { return max.x < min.x || max.y < min.y || max.z < min.z; }
    Vec3i size() const {
        return empty() ? Vec3i{} : Vec3i{max.x - min.x + 1, max.y - min.y + 1, max.z - min.z + 1};
    }
    bool Contains(Vec3i c) const {
        return c.x >= min.x && c.x <= max.x && c.y >= min.y && c.y <= max.y && c.z >= min.z &&
               c.z <= max.z;
    }
};

class Tilemap : public Component {
  public:
    struct Cell {
        TileBase* tile = nullptr;
        SpritePtr sprite;
        Rgba color = Rgba::white();
        TileFlags flags = TileFlags::None;
        bool queued = false;  // waiting for the end of a batch to be refreshed
    };
    // Cells in drawing order: layer by layer, rows top to bottom, each row left to right, so a
    // sprite taller than its cell is covered by the row below it.
    struct DrawOrder {
        bool operator()(const Vec3i& a, const Vec3i& b) const {
            if (a.z != b.z) return a.z < b.z;
            if (a.y != b.y) return a.y > b.y;
            return a.x < b.x;
        }
    };

    static constexpr int kChunkBits = 4;
    static constexpr int kChunk = 1 << kChunkBits;  // cells along a chunk's side

    // The cells holding a tile, in drawing order; each element is a (cell, Cell) pair.
    class CellRange;

    Vec2 cellSize{0.16f, 0.16f};
    Vec2 tileAnchor{0.5f, 0.5f};  // where in its cell a tile's sprite pivot sits
    Rgba color = Rgba::white();   // tints every cell

    Tilemap();
    ~Tilemap() override;

    // Null clears the cell. The cell takes the tile's colour and flags.
    void SetTile(Vec3i cell, TileBase* tile);
    TileBase* GetTile(Vec3i cell) const {
        const Cell* c = Find(cell);
        return c ? c->tile : nullptr;
    }
    template <class T>
    T* GetTile(Vec3i cell) const {
        return dynamic_cast<T*>(GetTile(cell));
    }
    bool HasTile(Vec3i cell) const { return GetTile(cell) != nullptr; }
    SpritePtr GetSprite(Vec3i cell) const;
    void ClearAllTiles();
    // The tiles of the eight neighbours, in RuleTile::kOffsets order (null where empty).
    void GetNeighborTiles(Vec3i cell, std::array<TileBase*, 8>& out) const;
    // Makes room for every cell of `b` ahead of time, so writing them later needs no memory.
    void Reserve(const CellBounds& b);

    // Ignored on an empty cell and while the cell's flags lock its colour.
    void SetColor(Vec3i cell, Rgba c);
    Rgba GetColor(Vec3i cell) const;  // white on an empty cell
    void SetTileFlags(Vec3i cell, TileFlags f);
    void AddTileFlags(Vec3i cell, TileFlags f);
    void RemoveTileFlags(Vec3i cell, TileFlags f);
    TileFlags GetTileFlags(Vec3i cell) const;

    // Asks the cell's tile again for its sprite (and its colour while that is locked).
    void RefreshTile(Vec3i cell);
    void RefreshAllTiles();

    // Many cells written together: while a batch is open, the neighbours of changed cells are
    // refreshed once each when it closes instead of after every change beside them (a changed
    // cell itself picks its sprite at once). Batches nest; the outermost one refreshes.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();
    struct Batch {
        explicit Batch(Tilemap& m) : map(m) { map.BeginBatch(); }
        ~Batch() { map.EndBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        Tilemap& map;
    };

    // The cell's bottom left corner, its centre, and the cell holding a world point.
    Vec3 CellToWorld(Vec3i cell) const;
    Vec3 GetCellCenterWorld(Vec3i cell) const;
    Vec3i WorldToCell(Vec3 world) const;
    // Local (object space) position of the point `frac` across the cell.
    Vec2 CellToLocal(Vec3i cell, Vec2 frac = {0, 0}) const {
        return {(cell.x + frac.x) * cellSize.x, (cell.y + frac.y) * cellSize.y};
    }

    // The smallest box around every cell holding a tile.
    CellBounds cellBounds() const;
    size_t tileCount() const { return count_; }
    CellRange cells() const;

  private:
    struct Chunk {
        Vec3i key;      // the chunk's place: cell coordinates shifted down by kChunkBits
        int count = 0;  // cells holding a tile
        std::array<Cell, size_t(kChunk* kChunk)> cells;
    };
    static Vec3i ChunkKey(Vec3i c) { return {c.x >> kChunkBits, c.y >> kChunkBits, c.z}; }
    static size_t Slot(Vec3i c) {
        return size_t((c.y & (kChunk - 1)) << kChunkBits | (c.x & (kChunk - 1)));
    }

    Chunk* FindChunk(Vec3i key) const;
    Chunk& MakeChunk(Vec3i key);
    Cell* Find(Vec3i cell) const {
        Chunk* k = FindChunk(ChunkKey(cell));
        if (!k) return nullptr;
        Cell& c = k->cells[Slot(cell)];
        return c.tile ? &c : nullptr;
    }
    void Refresh(Vec3i cell, Cell& c);
    void RefreshNeighbours(Vec3i cell);

    std::vector<std::unique_ptr<Chunk>> chunks_;  // in drawing order of their keys
    std::vector<Chunk*> table_;                   // open addressing by key; size a power of two
    mutable Chunk* last_ = nullptr;               // most lookups land where the one before did
    size_t count_ = 0;
    int batchDepth_ = 0;
    std::vector<Vec3i> queued_;  // cells to refresh when the batch closes
};

class Tilemap::CellRange {
  public:
    using Chunks = std::vector<std::unique_ptr<Chunk>>;
    class iterator {
      public:
        using value_type = std::pair<Vec3i, const Cell&>;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(const Chunks* chunks, size_t rowBegin) : chunks_(chunks), row_(rowBegin) {
            StartRow();
            Settle();
        }
        value_type operator*() const {
            const Chunk& k = *(*chunks_)[chunk_];
            return {Vec3i{(k.key.x << kChunkBits) + x_, (k.key.y << kChunkBits) + y_, k.key.z},
                    k.cells[size_t(y_ << kChunkBits | x_)]};
        }
        iterator& operator++() {
            ++x_;
            Settle();
            return *this;
        }
        iterator operator++(int) {
            iterator t = *this;
            ++*this;
            return t;
        }
        bool operator==(const iterator& o) const {
            return row_ == o.row_ && chunk_ == o.chunk_ && y_ == o.y_ && x_ == o.x_;
        }

      private:
        // Chunks sharing a layer and a chunk row are consecutive; their cell rows interleave.
        void StartRow();
        void Settle();  // on the next cell holding a tile, from where the iterator stands
        const Chunks* chunks_ = nullptr;
        size_t row_ = 0, rowEnd_ = 0, chunk_ = 0;
        int y_ = 0, x_ = 0;
    };

    explicit CellRange(const Chunks& chunks) : chunks_(chunks) {}
    iterator begin() const { return {&chunks_, 0}; }
    iterator end() const { return {&chunks_, chunks_.size()}; }

  private:
    const Chunks& chunks_;
};

inline Tilemap::CellRange Tilemap::cells() const {
    return CellRange(chunks_);
}

}  // namespace eng
