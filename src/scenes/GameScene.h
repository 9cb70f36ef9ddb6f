// The game scene: the camera, the archer and its guide, the screen scroller with its ring of
// five writers over one tile map, the pointer capture over the view, the screen's characters,
// the tween runner and the scene hub linking all of it. A player without a started world begins
// the first built-in world at screen 0; a returning one continues where the archer last landed.
#pragma once

#include "engine/Engine.h"
#include "world/records/ScriptableWorld.h"

namespace Lyren {

class Archer;
class GameEngine;
class ScreenScroller;

struct GameSceneParts {
    GameEngine* hub = nullptr;
    ScreenScroller* scroller = nullptr;
    Archer* archer = nullptr;
};

// Builds the scene into the current (just loaded) scene.
GameSceneParts BuildGameScene(eng::Engine& e);
// Starts the first built-in world when the saved progress has no started world to continue.
void EnsureStartedWorld();
// Starts the first built-in world afresh and saves; false (logged) when the library has none.
bool StartFirstBuiltInWorld();
// Starts `asset` afresh (its saved results and creatures kept) and saves.
bool StartWorld(const ScriptableWorld& asset);
// The next game scene starts `asset` instead of continuing (a world file opened from the
// command line).
void PlayWorldNext(ScriptableWorld asset);

}  // namespace Lyren
