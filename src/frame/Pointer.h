// Where the pointer is in the world: through the main camera when there is one.
#pragma once

#include "engine/Math.h"

namespace Lyren {

eng::Vec2 PointerWorldPosition();

}  // namespace Lyren
