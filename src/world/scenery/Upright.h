// Turning an object so that its up direction points along a vector, the way the scenery's lights
// are turned.
#pragma once

#include <cmath>

#include "engine/Math.h"
#include "engine/Object.h"

namespace Lyren {

inline void SetUp(eng::Object& o, eng::Vec2 up) {
    if (up.SqrMagnitude() <= 0) return;
    o.SetRotation(std::atan2(-up.x, up.y) * 57.29578f);
}

}  // namespace Lyren
