/*
 * Supplies what an inventory entry does unless its kind overrides it: a tap, arriving as a call or
 * as the message "OnClick", goes to the listeners of clickedEvent, and counts are read from the
 * save data on each call.
 */
#include "items/InventoryItem.h"

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ui/UIImage.h"
#include "frame/hub/GameSystem.h"
#include "items/records/ShopItem.h"

namespace Lyren {

void InventoryItem::OnClick() {
    clickedEvent.Invoke(this);
    if (indicator) indicator->SetEnabled(false);
}

void InventoryItem::Use() {
    eng::LogInfoF("using {}", object->name);
}

int InventoryItem::heldCount() const {
    if (!item || !GameSystem::system) return 0;
    return GameSystem::system->saveData.inventory.Count(item->GUID);
}

// Without an item this gives " (0)".
std::string InventoryItem::CountedName() const {
    return (item ? item->name : std::string()) + " (" + std::to_string(heldCount()) + ")";
}

bool InventoryItem::OnMessage(std::string_view method, const std::any&) {
    if (method != "OnClick") return false;
    OnClick();
    return true;
}

}  // namespace Lyren
