// The figures of a play scene besides the caged creature and its eagle: the wandering merchant
// (assets/creatures/merchant.json) and the blacksmith at the top of a world, who talks once the
// world is finished (assets/creatures/blacksmith.json).
#pragma once

#include "engine/Engine.h"

namespace Lyren {

class Blacksmith;
class Merchant;
class SequencePlayer;
class ShopMenu;

namespace Scenes {

// `talk` plays the blacksmith's words once the world is finished (null: it only hammers).
Blacksmith* BuildBlacksmith(eng::Engine& e, eng::Object* parent, SequencePlayer* talk);
// Switched off until the placement (or a staged meeting) puts it somewhere. A tap opens `shop`,
// whose own player `shopPlayer` speaks the merchant's lines.
Merchant* BuildMerchant(eng::Engine& e, ShopMenu* shop, SequencePlayer* shopPlayer);

}  // namespace Scenes
}  // namespace Lyren
