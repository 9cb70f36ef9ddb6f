// Where the pointer is in the world: through the main camera when there is one.
#pragma once

#include "engine/Math.h"

namespace eng {
class Camera;
}

namespace Lyren {

eng::Vec2 PointerWorldPosition();

// World units one pointer pixel covers across and up the picture of `camera` (the base picture's
// when there is none).
float PointerScaleX(const eng::Camera* camera);
float PointerScaleY(const eng::Camera* camera);

}  // namespace Lyren
