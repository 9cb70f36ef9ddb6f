#include "progress/records/InventoryData.h"

#include "items/records/ShopItem.h"

namespace Lyren {

eng::Event<const ShopItem&> InventoryData::itemAdded;

void InventoryData::AddItem(const ShopItem& item, int quantity) {
    ItemQuantity& q = inventory[item.GUID];
    q.SetCount(q.count() + quantity);
    itemAdded.Invoke(item);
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
