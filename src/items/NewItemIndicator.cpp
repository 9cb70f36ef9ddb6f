/*
 * Keeps a list of pointers to gained items and drives one picture: a gain shows it, opening swaps
 * its sprite, closing hides it and empties the list.
 */
#include "items/NewItemIndicator.h"

#include <algorithm>

#include "engine/ui/UIImage.h"
#include "items/records/ShopItem.h"

namespace Lyren {

void NewItemIndicator::Awake() {
    newItems.clear();
    if (image) image->SetEnabled(false);
}

bool NewItemIndicator::IsNew(const ShopItem& item) const {
    // Compares GUIDs, so another record with the same GUID also counts as new.
    return std::any_of(newItems.begin(), newItems.end(),
                       [&](const ShopItem* i) { return i->GUID == item.GUID; });
}

void NewItemIndicator::NewItem(const ShopItem& item) {
    newItems.push_back(&item);
    if (!image) return;
    image->sprite = states[0];
    image->SetEnabled(true);
}

void NewItemIndicator::OpenMenu() {
    if (image) image->sprite = states[1];
}

void NewItemIndicator::CloseMenu() {
    if (image) image->SetEnabled(false);
    newItems.clear();
}

}  // namespace Lyren
