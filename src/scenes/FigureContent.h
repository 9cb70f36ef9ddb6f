// The figures of a play scene besides the caged creature and its eagle: the wandering merchant
// (assets/creatures/merchant.json) and the blacksmith at the top of a world, who talks once the
// world is finished (assets/creatures/blacksmith.json).
#pragma once

#include <string>

#include "engine/Engine.h"

namespace Lyren {

class Blacksmith;
class Merchant;
class SequencePlayer;
class ShopMenu;
class TextEngine;

namespace Scenes {

// A sequence player on an object of its own (under `parent`), typing into `box`. Its message
// events, sent without a calling object, go up from that object.
SequencePlayer* BuildSequencePlayer(eng::Engine& e, TextEngine* box, const std::string& name,
                                    eng::Object* parent = nullptr);
// `talk` plays the blacksmith's words once the world is finished (null: it only hammers).
Blacksmith* BuildBlacksmith(eng::Engine& e, eng::Object* parent, SequencePlayer* talk);
// Switched off until the placement (or a staged meeting) puts it somewhere. A tap opens `shop`,
// whose own player `shopPlayer` speaks the merchant's lines.
Merchant* BuildMerchant(eng::Engine& e, ShopMenu* shop, SequencePlayer* shopPlayer);

}  // namespace Scenes
}  // namespace Lyren
