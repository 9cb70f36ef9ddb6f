/*
 * Passes a gained item to the new-item indicator and to the notification panel, both reached
 * through the scene hub at the moment of the call; either may be absent without stopping the
 * other, and without a hub nothing happens.
 */
#include "items/ItemAnnouncement.h"

#include "frame/hub/GameEngine.h"
#include "items/Inventory.h"
#include "items/ItemTexts.h"
#include "items/NewItemIndicator.h"
#include "items/Notification.h"
#include "items/records/ShopItem.h"

namespace Lyren {

std::string ItemAnnouncement::Header(const ShopItem& item) {
    const ItemTexts& t = ItemTexts::Get();
    return t.gotHeader + item.name + t.gotHeaderEnd;
}

void ItemAnnouncement::AnnounceNewItem(const ShopItem& item) {
    GameEngine* hub = GameEngine::e;
    if (!hub) return;
    if (hub->inventory && hub->inventory->indicator) hub->inventory->indicator->NewItem(item);
    if (hub->notification)
        hub->notification->PlayNotification(Header(item), item.formattedDescription(), item.sprite,
                                            false);
}

}  // namespace Lyren
