// A tile that picks its sprite from its eight neighbours. Each rule says, per neighbour, that it
// must hold this same rule tile (This), must not (NotThis), or doesn't matter (Any); the first
// rule that matches gives the sprite, and with none the default sprite shows.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/tilemap/TileBase.h"

namespace eng {

class RuleTile : public TileBase {
  public:
    enum class Neighbor : uint8_t { Any, This, NotThis };

    // Neighbour order: top left, top, top right, left, right, bottom left, bottom, bottom right.
    static constexpr std::array<Vec3i, 8> kOffsets{Vec3i{-1, 1, 0}, {0, 1, 0}, {1, 1, 0},
                                                   {-1, 0, 0},      {1, 0, 0}, {-1, -1, 0},
                                                   {0, -1, 0},      {1, -1, 0}};

    struct Rule {
        std::array<Neighbor, 8> neighbors{};
        SpritePtr sprite;
        // Three rows of three characters, top row first: '#' This, '.' NotThis, '?' Any; the
        // middle one is the cell itself and is ignored. False when malformed.
        bool SetPattern(const std::vector<std::string>& rows);
    };

    SpritePtr defaultSprite;
    Rgba color = Rgba::white();
    TileFlags flags = TileFlags::LockColor;
    std::vector<Rule> rules;

    bool Matches(const Rule& r, Vec3i cell, const Tilemap& map) const;
    void GetTileData(Vec3i cell, const Tilemap& map, TileData& out) const override;
    // The rule that wins for each of the 256 neighbourhoods is remembered once worked out; a
    // change to `rules` that keeps their number and storage must be announced with this.
    void RulesChanged() const { lookupFor_ = nullptr; }

  private:
    int RuleFor(unsigned same) const;
    mutable std::array<int16_t, 256> lookup_{};  // rule index + 1, 0 none, -1 not worked out
    mutable const Rule* lookupFor_ = nullptr;    // the rules' storage the table was made for
    mutable size_t lookupCount_ = 0;
};

}  // namespace eng
