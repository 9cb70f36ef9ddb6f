/*
 * Builds the strip from the entries that aren't empty and keeps the texts and the use button in
 * step with the entry in the middle. PopulateInventory fills heldItems and the carousel in the
 * same order, so a carousel index is also an index into heldItems; description, selection and use
 * all rely on that. Carousel events lead to UpdateItemUI, while a click on an entry only moves the
 * carousel.
 */
#include "items/Inventory.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "items/InventoryItem.h"
#include "items/ItemTexts.h"
#include "items/NewItemIndicator.h"
#include "items/records/ShopItem.h"
#include "menus/carousel/Carousel.h"

namespace Lyren {

// Called from both Start and OnEnable, whichever comes first; the flag keeps the carousel from
// getting two listeners. Without a carousel the flag stays false, so a later call can still
// connect.
void Inventory::Listen() {
    if (listening_ || !carousel) return;
    listening_ = true;
    carousel->SnappedToIndex.AddListener(this, [this](int i) { UpdateItemUI(i); });
    carousel->ScrolledToIndex.AddListener(this, [this](int i) { UpdateItemUI(i); });
}

void Inventory::Start() {
    Listen();
}

void Inventory::ResetCarousel() {
    if (!carousel) return;
    // A move to an entry slides there; a second move first finishes the one under way, so the
    // strip stands at the first entry at once and the entry described is the one shown.
    carousel->GoToIndex(0);
    carousel->GoToIndex(0);
}

void Inventory::OnEnable() {
    // Opened before its first frame, the entries are already there to be described.
    Listen();
    ResetCarousel();
    PopulateInventory();
}

void Inventory::PopulateInventory() {
    if (indicator) indicator->OpenMenu();
    if (carousel) {
        ResetCarousel();
        while (!carousel->itemObjects.empty()) carousel->RemoveObject(0);
    }
    heldItems.clear();
    for (InventoryItem* entry : allItems) {
        bool shown = !entry->IsEmpty();
        entry->object->SetActive(shown);
        // Removed before it is added again below, so repeated filling leaves one listener per
        // shown entry and none on a hidden one.
        entry->clickedEvent.RemoveListener(this);
        if (!shown) continue;
        if (carousel) {
            // The strip moves as a whole; its entries stand one interval apart along it.
            eng::Vec3 p = entry->object->localPosition;
            // The count of entries placed so far gives the position, so hidden ones leave no gap:
            // the first stands at 0, the third shown at twice the interval.
            entry->object->localPosition = {carousel->frameInterval * float(heldItems.size()), p.y,
                                            p.z};
            carousel->AddObject(entry->object);
        }
        heldItems.push_back(entry);
        entry->clickedEvent.AddListener(this, [this](InventoryItem* i) { SelectItem(i); });
        if (entry->indicator)
            entry->indicator->SetEnabled(indicator && entry->item &&
                                         indicator->IsNew(*entry->item));
    }
    UpdateItemUI(carousel ? carousel->intIndex() : 0);
}

// Without a carousel the first held entry counts as the middle one.
InventoryItem* Inventory::currentEntry() const {
    int i = carousel ? carousel->intIndex() : 0;
    return i >= 0 && size_t(i) < heldItems.size() ? heldItems[size_t(i)] : nullptr;
}

void Inventory::UpdateItemUI(int index) {
    // An index outside the held entries leaves the texts and button as they were.
    if (index < 0 || size_t(index) >= heldItems.size()) return;
    InventoryItem* entry = heldItems[size_t(index)];
    bool usable = entry->isUsable();
    if (label) label->text = entry->labelText();
    if (description) {
        description->text = entry->item ? entry->item->formattedDescription() : std::string();
        if (!usable) description->text += "\n\n" + entry->unusableText;
    }
    if (button) button->text = ItemTexts::Get().useButton + (entry->item ? entry->item->name : "");
    if (useButton) useButton->SetActive(usable);
}

// A click on the entry already in the middle moves nothing, and using it is left to the use
// button.
void Inventory::SelectItem(InventoryItem* item) {
    auto it = std::find(heldItems.begin(), heldItems.end(), item);
    if (it == heldItems.end() || !carousel) return;
    int i = int(it - heldItems.begin());
    if (i == carousel->intIndex()) return;
    eng::LogInfoF("Go to index {}", i);
    carousel->GoToIndex(i);
}

void Inventory::UseItem() {
    InventoryItem* entry = currentEntry();
    if (!entry) return;
    eng::LogInfoF("Using item {}", entry->object->name);
    entry->Use();
}

void Inventory::OnDestroy() {
    // The listeners capture this component, so they are taken off the entries and the carousel
    // before it goes.
    for (InventoryItem* entry : allItems) entry->clickedEvent.RemoveListener(this);
    if (carousel && listening_) {
        carousel->SnappedToIndex.RemoveListener(this);
        carousel->ScrolledToIndex.RemoveListener(this);
    }
}

// True means the name was recognised, even if there was no entry to use.
bool Inventory::OnMessage(std::string_view method, const std::any&) {
    if (method == "UseItem")
        UseItem();
    else if (method == "PopulateInventory")
        PopulateInventory();
    else
        return false;
    return true;
}

}  // namespace Lyren
