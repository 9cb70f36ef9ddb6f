/*
 * Gives the dye and feather entries their picture and their effect. Start copies the item's sprite
 * to the entry's picture, so image and item must be set before it runs. Use takes one from the
 * save data and then applies the effect.
 */
#include "items/InventoryItemKinds.h"

#include "archer/Archer.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ui/UIImage.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "items/Inventory.h"
#include "items/records/ShopItem.h"

namespace Lyren {

namespace {

void ShowPicture(eng::UIImage* image, const ShopItem* item) {
    if (image && item) image->sprite = item->sprite;
}

void CloseMenu() {
    if (GameEngine::e && GameEngine::e->inventory) GameEngine::e->inventory->CloseMenu();
}

}  // namespace

void DyeInventoryItem::Start() {
    ShowPicture(image, item);
}

void DyeInventoryItem::Use() {
    // heldCount() is 0 without an item, so IsEmpty() also guards the reads of item->GUID below.
    if (IsEmpty() || !GameSystem::system) return;
    GameSystem::system->saveData.inventory.RemoveItem(item->GUID, 1);
    eng::Object* archer = GameEngine::e ? GameEngine::e->archerObject : nullptr;
    if (DyeHandler* cloak = archer ? archer->GetComponentInChildren<DyeHandler>(true) : nullptr)
        cloak->SetNewColour(dye);
    else
        eng::LogWarningF("{}: there is no archer's cloak to dye", object->name);
    CloseMenu();
}

void FeatherInventoryItem::Start() {
    ShowPicture(image, item);
}

bool FeatherInventoryItem::isUsable() const {
    const Archer* archer = GameEngine::e ? GameEngine::e->archer : nullptr;
    return archer && archer->hasHigherPos();
}

void FeatherInventoryItem::Use() {
    if (IsEmpty() || !GameSystem::system) return;
    // Tested before the removal, so a feather isn't lost where nothing would answer it.
    if (!useFeatherPower) {
        eng::LogWarningF("{}: this scene has no feather power yet; the feather is kept",
                         object->name);
        return;
    }
    GameSystem::system->saveData.inventory.RemoveItem(item->GUID, 1);
    useFeatherPower();
}

}  // namespace Lyren
