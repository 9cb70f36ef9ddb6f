// The two colour tags an item's description is written with: the normal text colour and the light
// gold that marks item names. The same tags as the dialogue's, so the shop and the inventory
// read alike.
#pragma once

#include <string>

namespace Lyren {

struct ItemColourTags {
    static const std::string& normalColour() {
        static const std::string tag = "<color=\"white\">";
        return tag;
    }
    static const std::string& itemColour() {
        static const std::string tag = "<color=#e8c170>";
        return tag;
    }
};

}  // namespace Lyren
