// The mark on the inventory's button: shown when items were gained since the inventory was last
// closed, and changed to its opened look while the inventory is open.
#pragma once

#include <array>
#include <vector>

#include "engine/Component.h"
#include "engine/render/Sprite.h"

namespace eng {
class UIImage;
}

namespace Lyren {

struct ShopItem;

class NewItemIndicator : public eng::Component {
  public:
    std::vector<const ShopItem*> newItems;  // gained since the inventory was last closed
    eng::UIImage* image = nullptr;
    std::array<eng::SpritePtr, 2> states;  // [0] new items waiting, [1] inventory opened

    bool IsNew(const ShopItem& item) const;
    void NewItem(const ShopItem& item);
    void OpenMenu();
    // Bound to closing the inventory.
    void CloseMenu();

    // At creation rather than before the first frame: an item may be gained in the very frame
    // the scene starts.
    void Awake() override;
};

}  // namespace Lyren
