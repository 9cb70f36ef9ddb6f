// How the application hub shows the player a newly gained item without knowing the inventory or
// the notification panel: the play scene that has them fills in one of these.
#pragma once

namespace Lyren {

struct ShopItem;

class ItemAnnouncer {
  public:
    virtual ~ItemAnnouncer() = default;
    // Marks the item as new on the inventory's button and announces it on the panel.
    virtual void AnnounceNewItem(const ShopItem& item) = 0;
};

}  // namespace Lyren
