// The screen library scene: every stored screen file as a thumbnail; a thumbnail opens its screen
// in the level editor. Laid out by assets/ui/library.json.
#pragma once

#include "engine/Engine.h"

namespace Lyren {

void BuildLibraryScene(eng::Engine& e);

}  // namespace Lyren
