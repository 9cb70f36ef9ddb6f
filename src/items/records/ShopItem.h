// An item that can be bought or found. The saved inventory counts items by GUID; lookups by
// name use `name` ("Trinket" and "Feather" are looked up so).
#pragma once

#include <string>

namespace Lyren {

struct ShopItem {
    std::string GUID;
    std::string name;
    std::string description;
    // Price in trinkets.
    int value = 0;
};

}  // namespace Lyren
