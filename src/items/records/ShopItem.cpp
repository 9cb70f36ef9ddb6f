#include "items/records/ShopItem.h"

#include "items/records/ItemColourTags.h"

namespace Lyren {

std::string ShopItem::formattedDescription() const {
    const std::string marker = "***";
    const std::string& normal = ItemColourTags::normalColour();
    size_t at = description.find(marker);
    if (at == std::string::npos) return normal + description;
    return normal + description.substr(0, at) + ItemColourTags::itemColour() + name + normal +
           description.substr(at + marker.size());
}

}  // namespace Lyren
