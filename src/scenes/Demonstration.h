// The jump demonstration of a play scene: the cursor's hand (tuned by
// assets/generation/demonstration.json) with its animator, and the jump search it shows the
// results of (assets/generation/search.json), working for the scene's archer.
#pragma once

#include "engine/Engine.h"

namespace Lyren {

class Automation;
class GameEngine;

namespace Scenes {
Automation* BuildAutomation(eng::Engine& e, GameEngine& hub);
}

}  // namespace Lyren
