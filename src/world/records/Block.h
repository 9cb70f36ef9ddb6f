// One block of a screen: its cell and what it is. Stored in save and screen files, so the
// members stay plain and in this order.
#pragma once

#include <cstdint>

#include "engine/Math.h"

namespace Lyren {

class Block {
  public:
    // Stored as a 32-bit integer; the values are part of the file format.
    enum class Kind : int32_t { empty = 0, filled = 1, window = 2, solution = 3 };

    static constexpr Kind empty = Kind::empty;
    static constexpr Kind filled = Kind::filled;
    static constexpr Kind solution = Kind::solution;
    static constexpr Kind window = Kind::window;

    // Size of a block in world units (16 pixels).
    static constexpr float size = 0.16f;

    eng::Vec2i pos;
    Kind kind = Kind::empty;

    Block() = default;
    Block(eng::Vec2i pos_, Kind kind_) : pos(pos_), kind(kind_) {}
    Block(eng::Vec2i pos_, bool isFilled)
        : pos(pos_), kind(isFilled ? Kind::filled : Kind::empty) {}

    // Lower-left corner relative to the screen's origin.
    eng::Vec2 screenPos() const { return {pos.x * size, pos.y * size}; }
};

}  // namespace Lyren
