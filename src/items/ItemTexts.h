// The words the inventory and the item announcements show, read from assets/ui/items.json:
//   {"unusableText": "...", "useButton": "Use ", "gotHeader": "You Got A ", "gotHeaderEnd": "!"}
#pragma once

#include <string>

namespace Lyren {

struct ItemTexts {
    std::string unusableText;             // under the description of an entry that can't be used
    std::string useButton;                // before the item's name on the use button
    std::string gotHeader, gotHeaderEnd;  // around the item's name when it is announced

    // The shared texts, read on first use. A missing or damaged file is logged by name and leaves
    // the texts it didn't give empty.
    static const ItemTexts& Get();
    static ItemTexts Load(const std::string& assetPath);
};

}  // namespace Lyren
