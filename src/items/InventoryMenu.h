// Opens and closes the inventory screen, as the in-game menu will: from its button or a key. An
// open inventory is a menu of the scene hub, so game time stands still behind it; closing it
// clears the new-item marks.
#pragma once

#include "engine/Component.h"
#include "engine/Input.h"

namespace Lyren {

class Inventory;

class InventoryMenu : public eng::Component {
  public:
    Inventory* inventory = nullptr;
    eng::Object* screen = nullptr;  // switched on while open; holds the inventory
    eng::Object* bag = nullptr;     // the in-game button's canvas that opens it
    eng::Key key = eng::Key::I;

    bool isOpen() const;
    void Open();
    void Close();
    void Toggle() { isOpen() ? Close() : Open(); }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    bool OnMessage(std::string_view method, const std::any& arg) override;
};

}  // namespace Lyren
