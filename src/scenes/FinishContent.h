// The game scene's finishing parts, built from their authored content: the victory place above
// the top screen (assets/ui/victory.json), the feather's swoop (assets/archer/feather_power.json)
// and the in-game menu with its corner button (assets/ui/game_menu.json).
#pragma once

#include "engine/Engine.h"

namespace Lyren {

class FeatherPower;
class GameEngine;
class GameUI;
class InventoryMenu;
class SequencePlayer;
class VictoryScreen;

namespace Scenes {

// Under `parent` (the tile map's node), so the scroller can place it above the top screen.
VictoryScreen* BuildVictoryScreen(eng::Engine& e, eng::Object* parent, SequencePlayer* talk);
FeatherPower* BuildFeatherPower(eng::Engine& e, GameEngine& hub);
GameUI* BuildGameUI(eng::Engine& e, GameEngine& hub, InventoryMenu* inventory);

}  // namespace Scenes
}  // namespace Lyren
