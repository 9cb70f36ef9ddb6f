// A grid of cells (0.16 units square unless set) in its object's space, keyed by Vec3i, each
// holding a tile, the sprite that tile chose for it, a colour and flags. Setting or clearing a
// cell refreshes it and its eight neighbours, so rule tiles around it pick their sprites again.
#pragma once

#include <map>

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
    using Cells = std::map<Vec3i, Cell, DrawOrder>;

    Vec2 cellSize{0.16f, 0.16f};
    Vec2 tileAnchor{0.5f, 0.5f};  // where in its cell a tile's sprite pivot sits
    Rgba color = Rgba::white();   // tints every cell

    // Null clears the cell. The cell takes the tile's colour and flags.
    void SetTile(Vec3i cell, TileBase* tile);
    TileBase* GetTile(Vec3i cell) const;
    template <class T>
    T* GetTile(Vec3i cell) const {
        return dynamic_cast<T*>(GetTile(cell));
    }
    bool HasTile(Vec3i cell) const { return cells_.count(cell) > 0; }
    SpritePtr GetSprite(Vec3i cell) const;
    void ClearAllTiles();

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
    size_t tileCount() const { return cells_.size(); }
    const Cells& cells() const { return cells_; }

  private:
    void RefreshAround(Vec3i cell);
    Cells cells_;
};

}  // namespace eng
