// Turning a hitbox (pixels, y counting down from the sprite's top) into a box collider's shape
// (world units, relative to the sprite's pivot, y up).
#pragma once

#include "engine/Math.h"

namespace Vanta {

// What the conversion needs of a frame's sprite.
struct SpriteMetrics {
    float height = 0;  // of the sprite's rectangle, in pixels
    eng::Vec2 pivot;   // in pixels from the rectangle's bottom-left corner
    float pixelsPerUnit = 100;
};

struct BoxGeometry {
    eng::Vec2 offset;
    eng::Vec2 size;
    float edgeRadius = 0;
};

inline constexpr float kRoundedEdgeRadius = 0.01f;

// A rounded box is drawn one pixel inside its rectangle on every side.
constexpr eng::Rect2 RoundBox(eng::Rect2 b) {
    return {b.x + 1, b.y + 1, b.width - 2, b.height - 2};
}

// The centre of `box` relative to the pivot, in world units.
inline eng::Vec2 BoxCentre(eng::Rect2 box, const SpriteMetrics& s) {
    float p = s.pixelsPerUnit;
    return {(box.x + box.width / 2 - s.pivot.x) / p,
            (s.height - box.y - box.height / 2 - s.pivot.y) / p};
}

inline BoxGeometry ColliderGeometry(eng::Rect2 box, const SpriteMetrics& s, bool rounded) {
    BoxGeometry g;
    if (rounded) {
        box = RoundBox(box);
        g.edgeRadius = kRoundedEdgeRadius;
    }
    g.offset = BoxCentre(box, s);
    g.size = {box.width / s.pixelsPerUnit, box.height / s.pixelsPerUnit};
    return g;
}

}  // namespace Vanta
