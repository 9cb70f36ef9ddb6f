// What a tile map cell holds: a tile that says, for its cell and neighbours, which sprite and
// colour the cell shows. Tiles are shared content (loaded assets); cells point at them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Math.h"
#include "engine/render/Sprite.h"

namespace eng {

class Tilemap;

enum class TileFlags : uint32_t {
    None = 0,
    LockColor = 1,  // the tile's colour holds: SetColor on the cell does nothing
    LockTransform = 2,
    LockAll = 3,
};
constexpr TileFlags operator|(TileFlags a, TileFlags b) {
    return TileFlags(uint32_t(a) | uint32_t(b));
}
constexpr TileFlags operator&(TileFlags a, TileFlags b) {
    return TileFlags(uint32_t(a) & uint32_t(b));
}
constexpr TileFlags operator~(TileFlags a) {
    return TileFlags(~uint32_t(a) & uint32_t(TileFlags::LockAll));
}
constexpr bool HasFlag(TileFlags set, TileFlags f) {
    return (uint32_t(set) & uint32_t(f)) != 0;
}

struct TileData {
    SpritePtr sprite;
    Rgba color = Rgba::white();
    TileFlags flags = TileFlags::LockColor;
};

class TileBase {
  public:
    virtual ~TileBase() = default;
    virtual void GetTileData(Vec3i cell, const Tilemap& map, TileData& out) const = 0;
    std::string name;
};

// One sprite and colour wherever it is placed.
class Tile : public TileBase {
  public:
    SpritePtr sprite;
    Rgba color = Rgba::white();
    TileFlags flags = TileFlags::LockColor;

    void GetTileData(Vec3i, const Tilemap&, TileData& out) const override {
        out.sprite = sprite;
        out.color = color;
        out.flags = flags;
    }
};

}  // namespace eng
