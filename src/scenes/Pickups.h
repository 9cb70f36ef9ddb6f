// Items lying about to be picked up: the game scene's trinket, and the items a practice layout
// puts down. Their sizes, curves and sound are in assets/creatures/pickup.json.
#pragma once

#include <string>

#include "engine/Engine.h"

namespace Lyren {

class Item;
struct ShopItem;

namespace Scenes {

// A pick-up of `item`, switched off; its picture is the item's own unless the tuning gives the
// trinket's looks and `trinketLooks` asks for them.
Item* BuildPickup(eng::Engine& e, const std::string& name, const ShopItem* item, bool trinketLooks);

}  // namespace Scenes
}  // namespace Lyren
