#include "items/records/ShopItem.h"

#include "story/text/TTags.h"

namespace Lyren {

std::string ShopItem::formattedDescription() const {
    const std::string marker = "***";
    size_t at = description.find(marker);
    if (at == std::string::npos) return TTags::normalColour + description;
    return TTags::normalColour + description.substr(0, at) + TTags::itemColour() + name +
           TTags::normalColour + description.substr(at + marker.size());
}

}  // namespace Lyren
