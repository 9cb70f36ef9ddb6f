// The merchant's shop as the play scenes build it, laid out, stocked and voiced by
// assets/ui/shop.json: the wares in their order on a snapping strip, the panel they stand on with
// its arrows and close control, the trinket counter, and the merchant's dialogue box. Hidden
// until the merchant opens it. A picture or sound that isn't there yet is named in the log; a
// missing picture is drawn as a plain block of the colour the file gives for it.
#pragma once

#include <string>

#include "engine/Engine.h"

namespace Lyren {

class DataLibrary;
class ShopMenu;

namespace Scenes {

inline constexpr const char* kShopLayout = "ui/shop.json";

// `gameUI` is the in-game interface the shop hides while it is up (may be null). Wares whose item
// the library doesn't list are logged and left out.
ShopMenu* BuildShop(eng::Engine& e, const DataLibrary* library, eng::Object* gameUI,
                    const std::string& layout = kShopLayout);

}  // namespace Scenes
}  // namespace Lyren
