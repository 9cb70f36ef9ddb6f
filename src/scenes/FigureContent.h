// The figures of a play scene besides the caged creature and its eagle: the blacksmith at the top
// of a world, tuned by assets/creatures/blacksmith.json.
#pragma once

#include "engine/Engine.h"

namespace Lyren {

class Blacksmith;

namespace Scenes {

Blacksmith* BuildBlacksmith(eng::Engine& e, eng::Object* parent);

}  // namespace Scenes
}  // namespace Lyren
