// The union of axis-aligned rectangles as outline loops, for composite colliders: no edge
// is left where two rectangles meet, so nothing can hit a seam.
#pragma once

#include <vector>

#include "engine/Math.h"

namespace eng {

struct OutlineRect {
    float xMin, yMin, xMax, yMax;
};

struct Outline {
    // Each loop keeps the solid on its left: outer boundaries run counter-clockwise, holes
    // clockwise. No two consecutive edges are collinear.
    std::vector<std::vector<Vec2>> loops;
    // The same area cut into few rectangles, for questions about the inside.
    std::vector<OutlineRect> interior;
};

// Coordinates closer than `weld` are taken as one, so rounding in the rectangles' positions
// neither opens slits nor leaves slivers.
Outline BuildOutline(const std::vector<OutlineRect>& rects, float weld);

}  // namespace eng
