/*
 * Switches the inventory screen's object on and off and keeps the scene hub's menus in step with
 * it. The screen's own active flag is the only record of being open. The key, messages and the
 * inventory's closeRequested all end in Open or Close, which do nothing when the screen is already
 * in that state.
 */
#include "items/InventoryMenu.h"

#include "engine/Engine.h"
#include "engine/Object.h"
#include "frame/hub/GameEngine.h"
#include "items/Inventory.h"
#include "items/NewItemIndicator.h"

namespace Lyren {

void InventoryMenu::Start() {
    if (inventory) inventory->closeRequested.AddListener(this, [this] { Close(); });
}

void InventoryMenu::OnDestroy() {
    if (inventory) inventory->closeRequested.RemoveListener(this);
}

bool InventoryMenu::isOpen() const {
    return screen && screen->activeSelf();
}

void InventoryMenu::Open() {
    if (!screen || isOpen()) return;
    screen->SetActive(true);
    if (GameEngine::e) GameEngine::e->AddMenu(screen);
}

void InventoryMenu::Close() {
    if (!isOpen()) return;
    if (inventory && inventory->indicator) inventory->indicator->CloseMenu();
    screen->SetActive(false);
    if (GameEngine::e) GameEngine::e->RemoveMenu(screen);
}

void InventoryMenu::Update() {
    if (!engine().input.GetKeyDown(key)) return;
    // Another menu or a notification on show keeps the key for itself.
    GameEngine* hub = GameEngine::e;
    // An open inventory is itself a hub menu, so isInMenu() alone would stop the key from closing
    // it.
    bool otherMenu = hub && hub->isInMenu() && !isOpen();
    if (!otherMenu) Toggle();
}

bool InventoryMenu::OnMessage(std::string_view method, const std::any&) {
    if (method == "Open")
        Open();
    else if (method == "Close")
        Close();
    else if (method == "Toggle")
        Toggle();
    else
        return false;
    return true;
}

}  // namespace Lyren
