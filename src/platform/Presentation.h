// How the base picture reaches a window of any size: where it lands and with which filter.
// Shared by the SDL window and by tests of the pointer mapping.
#pragma once

#include "engine/Math.h"

namespace eng {

enum class PresentMode { Stretch, Fit };

struct Presentation {
    Rect2 dest;           // window pixels (origin top left) covered by the picture
    bool linear = false;  // smooth (trilinear-like) filtering instead of point

    // Window pixel (origin top left, y down) to picture pixel (origin bottom left, y up).
    Vec2 WindowToPicture(Vec2 window, int pictureW, int pictureH) const;
};

// Centres the picture at the largest size that keeps its aspect; `integer` keeps whole
// multiples (falling back to a smaller, non-integer scale when even 1× doesn't fit).
Presentation FitPicture(int windowW, int windowH, int pictureW, int pictureH, bool integer);

}  // namespace eng
