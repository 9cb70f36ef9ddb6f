// The inventory screen: one entry per item held (the trinkets always), on a snapping strip, with
// the entry in the middle described below it and a button that uses it.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

namespace eng {
class TextLabel;
class Object;
}  // namespace eng

namespace Lyren {

class Carousel;
class InventoryItem;
class NewItemIndicator;

class Inventory : public eng::Component {
  public:
    eng::TextLabel* label = nullptr;        // the entry's title
    eng::TextLabel* description = nullptr;  // its description
    eng::TextLabel* button = nullptr;       // the use button's caption
    Carousel* carousel = nullptr;           // the snapping strip the entries stand on
    InventoryItem* trinketInventoryItem = nullptr;
    InventoryItem* featherInventoryItem = nullptr;
    NewItemIndicator* indicator = nullptr;  // on the button that opens the inventory
    eng::Object* useButton = nullptr;
    std::vector<InventoryItem*> allItems;   // every entry, in display order
    std::vector<InventoryItem*> heldItems;  // the entries shown now, in strip order

    // Raised when an entry's use asks for the menu holding the inventory to close.
    eng::Event<> closeRequested;

    void PopulateInventory();
    void UpdateItemUI(int index);
    void SelectItem(InventoryItem* item);
    // Bound to the use button.
    void UseItem();
    void CloseMenu() { closeRequested.Invoke(); }

    // The entry in the middle of the strip; null when none is shown.
    InventoryItem* currentEntry() const;

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    bool OnMessage(std::string_view method, const std::any& arg) override;

  private:
    void Listen();
    void ResetCarousel();
    bool listening_ = false;
};

}  // namespace Lyren
