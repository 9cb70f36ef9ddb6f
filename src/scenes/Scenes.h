// Scene assembly: the game's layers and sorting layers, the application hub, and every scene
// registered with the engine by name.
#pragma once

#include "engine/Engine.h"

namespace Lyren::Scenes {

// Names the physics and sorting layers and registers every scene. Call once per engine.
void Setup(eng::Engine& e);

// The application hub with its clocks, transitions and sound sources. Every scene builds one;
// a second one removes itself, so the first survives.
eng::Object* BuildHub(eng::Engine& e);

}  // namespace Lyren::Scenes
