#include "progress/records/InventoryData.h"

#include "frame/hub/GameSystem.h"
#include "items/records/ShopItem.h"

namespace Lyren {

namespace {
// The hub's CollectItem shows the notification and raises itemCollected. Until the items code
// gives the hub that operation, only the event is raised.
template <class Hub>
void AnnounceCollected(const ShopItem& item) {
    if constexpr (requires(const ShopItem& i) { Hub::CollectItem(i, false); }) {
        Hub::CollectItem(item, false);
    } else {
        if (Hub::system) Hub::system->itemCollected.Invoke(item);
    }
}
}  // namespace

void InventoryData::AddItem(const ShopItem& item, int quantity) {
    ItemQuantity& q = inventory[item.GUID];
    q.SetCount(q.count() + quantity);
    AnnounceCollected<GameSystem>(item);
}

void InventoryData::RemoveItem(const std::string& guid, int quantity) {
    auto it = inventory.find(guid);
    if (it == inventory.end() || it->second.count() < quantity) return;
    it->second.SetCount(it->second.count() - quantity);
}

int InventoryData::Count(const std::string& guid) const {
    auto it = inventory.find(guid);
    return it == inventory.end() ? 0 : it->second.count();
}

int InventoryData::CountCollected(const std::string& guid) const {
    auto it = inventory.find(guid);
    return it == inventory.end() ? 0 : it->second.collected();
}

}  // namespace Lyren
