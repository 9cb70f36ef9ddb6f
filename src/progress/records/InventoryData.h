// The items the player holds, counted by item GUID. Plain records; the member names and order
// are those of the save file.
#pragma once

#include <map>
#include <string>

#include "engine/Event.h"

namespace Lyren {

struct ShopItem;

struct ItemQuantity {
    // Stored as they are; change them through SetCount so that gains are remembered.
    int count_ = 0;
    int collected_ = 0;

    int count() const { return count_; }
    int collected() const { return collected_; }
    // A rise also adds to the lifetime total; spending leaves that alone.
    void SetCount(int value) {
        if (value > count_) collected_ += value - count_;
        count_ = value;
    }
};

struct InventoryData {
    std::map<std::string, ItemQuantity> inventory;

    // Raised by every AddItem; the application hub passes it on as its itemCollected.
    static eng::Event<const ShopItem&> itemAdded;

    // Also announces the item (a first gain is shown to the player).
    void AddItem(const ShopItem& item, int quantity);
    // Ignored when fewer than `quantity` are held.
    void RemoveItem(const std::string& guid, int quantity);
    int Count(const std::string& guid) const;
    int CountCollected(const std::string& guid) const;
};

}  // namespace Lyren
