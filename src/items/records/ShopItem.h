// An item that can be bought or found. The saved inventory counts items by GUID; lookups by
// name use `name` ("Trinket" and "Feather" are looked up so).
#pragma once

#include <string>

#include "engine/render/Sprite.h"

namespace Lyren {

struct ShopItem {
    std::string GUID;
    std::string name;
    // May hold "***" once, which stands for the item's name.
    std::string description;
    // Price in trinkets.
    int value = 0;
    eng::SpritePtr sprite;  // the item's picture

    // The description with the name in the item colour and the rest in the normal colour.
    std::string formattedDescription() const;
};

}  // namespace Lyren
