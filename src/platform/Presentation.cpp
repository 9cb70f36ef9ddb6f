#include "platform/Presentation.h"

#include <algorithm>
#include <cmath>

namespace eng {

Vec2 Presentation::WindowToPicture(Vec2 w, int pictureW, int pictureH) const {
    if (dest.width <= 0 || dest.height <= 0) return {};
    float x = (w.x - dest.x) / dest.width * float(pictureW);
    float y = (w.y - dest.y) / dest.height * float(pictureH);
    return {x, float(pictureH) - y};
}

Presentation FitPicture(int windowW, int windowH, int pictureW, int pictureH, bool integer) {
    Presentation p;
    if (windowW <= 0 || windowH <= 0 || pictureW <= 0 || pictureH <= 0) return p;
    float s = std::min(float(windowW) / float(pictureW), float(windowH) / float(pictureH));
    if (integer && s >= 1) s = std::floor(s);
    float w = float(pictureW) * s, h = float(pictureH) * s;
    p.dest = {std::round((float(windowW) - w) / 2), std::round((float(windowH) - h) / 2), w, h};
    return p;
}

}  // namespace eng
