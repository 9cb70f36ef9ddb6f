// Builds a play scene's item pieces from their layout assets: the inventory screen with its
// entries (ui/inventory.json), the bag button with the new-item mark, the panel that announces
// items (ui/notification.json), and the link through which the application hub announces them.
#pragma once

#include <string>

#include "engine/Engine.h"

namespace Lyren {

class DataLibrary;
class GameEngine;
class InventoryMenu;

namespace ItemsContent {

// Sets the scene hub's inventory, notification and item announcer. Entries whose item the library
// doesn't list are logged and left out.
InventoryMenu* Build(eng::Engine& e, GameEngine& hub, const DataLibrary* library,
                     const std::string& inventoryLayout = "ui/inventory.json",
                     const std::string& notificationLayout = "ui/notification.json");

}  // namespace ItemsContent
}  // namespace Lyren
