// A kind of caged creature. Saved creature records refer to it by `guid` only.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Sprite.h"

namespace Lyren {

struct ScriptableCreature {
    // The asset's own name (its file name); the game's messages use this one.
    std::string name;
    std::string creatureName;
    std::string guid;
    // Its picture in the cage, in notifications and in menus: the first frame of `idle`.
    eng::SpritePtr sprite;
    // While it waits in the cage, looping; and while it rises and falls after its leap. Any of
    // them may be missing: the creature then keeps the scene's own pictures.
    std::vector<eng::SpritePtr> idle;
    eng::SpritePtr jumpSprite, fallSprite;
};

}  // namespace Lyren
