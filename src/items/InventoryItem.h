// One entry of the inventory screen: the item it shows, how many are held, whether it can be
// used here and what using it does. The three kinds the game has are in InventoryItemKinds.h.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/render/Sprite.h"
#include "items/ItemTexts.h"

namespace eng {
class UIImage;
}

namespace Lyren {

struct ShopItem;

class InventoryItem : public eng::Component {
  public:
    using ClickEvent = eng::Event<InventoryItem*>;

    eng::SpritePtr sprite;
    ClickEvent clickedEvent;
    const ShopItem* item = nullptr;
    eng::UIImage* indicator = nullptr;  // the dot that marks the entry as newly gained
    std::string unusableText = ItemTexts::Get().unusableText;

    virtual std::string labelText() const { return {}; }
    virtual bool isUsable() const { return false; }
    // Bound to a tap on the entry.
    virtual void OnClick();
    virtual bool IsEmpty() const { return false; }
    virtual void Use();

    // Units of the item held now (0 without a hub or an item).
    int heldCount() const;
    // "<name> (<count>)".
    std::string CountedName() const;

    bool OnMessage(std::string_view method, const std::any& arg) override;
};

}  // namespace Lyren
