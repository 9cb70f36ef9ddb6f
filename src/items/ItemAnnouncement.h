// Shows a newly gained item on the scene's inventory button and notification panel, for the
// application hub (which can't reach either itself). One per play scene, on the scene hub's
// object.
#pragma once

#include "engine/Component.h"
#include "frame/hub/ItemAnnouncer.h"

namespace Lyren {

class ItemAnnouncement : public eng::Component, public ItemAnnouncer {
  public:
    void AnnounceNewItem(const ShopItem& item) override;
    // The header the panel shows for the item: "You Got A " + its name + "!".
    static std::string Header(const ShopItem& item);
};

}  // namespace Lyren
