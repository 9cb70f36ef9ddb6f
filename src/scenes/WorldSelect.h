// The world-selection scene: the strip of world cards over the foreground strip, the count of
// creatures rescued, and a way back to the title. Layout, pictures and texts are
// assets/ui/worlds.json.
#pragma once

#include "engine/Engine.h"

namespace Lyren {
class WorldMenu;

WorldMenu* BuildWorldSelectScene(eng::Engine& e);
}  // namespace Lyren
