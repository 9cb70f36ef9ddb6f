// A play scene's caged creature and its cage, tuned by assets/creatures/creature.json.
#pragma once

#include "engine/Engine.h"

namespace Lyren {

class Cage;
class Creature;

namespace Scenes {

// Switched off until a screen with a creature record is written. The rescue's darkening shade
// rides on `camera` (the view's object), so it covers the view wherever the climb is.
Creature* BuildCreature(eng::Engine& e, eng::Object* camera);
Cage* BuildCage(eng::Engine& e);

}  // namespace Scenes
}  // namespace Lyren
