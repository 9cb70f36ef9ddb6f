// The size of the picture the game is drawn at, and how world units map onto it. Everything
// that lays out the view, converts the pointer or sizes a camera reads these.
#pragma once

#include "engine/Math.h"

namespace Lyren {

inline constexpr int kPictureWidth = 180;
inline constexpr int kPictureHeight = 320;
inline constexpr float kPixelsPerUnit = 100;
// Half the view's height in world units.
inline constexpr float kOrthographicSize = float(kPictureHeight) / kPixelsPerUnit / 2;

// The view in world units: exactly 1.8 × 3.2, so edge tests hold.
inline eng::Vec2 ViewSize() {
    return eng::Vec2(float(kPictureWidth), float(kPictureHeight)) / kPixelsPerUnit;
}

}  // namespace Lyren
