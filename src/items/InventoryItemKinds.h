// The inventory's three kinds of entry: a cloak dye, a feather and the trinkets.
#pragma once

#include <functional>

#include "archer/DyeHandler.h"
#include "items/InventoryItem.h"

namespace Lyren {

// Recolours the cloak; listed only while one is held.
class DyeInventoryItem : public InventoryItem {
  public:
    eng::UIImage* image = nullptr;
    DyeHandler::Colour dye = DyeHandler::Colour::red;

    std::string labelText() const override { return CountedName(); }
    bool isUsable() const override { return true; }
    bool IsEmpty() const override { return heldCount() <= 0; }
    // Spends one, dyes the archer's cloak and closes the menu; nothing when none is held.
    void Use() override;
    void Start() override;
};

// Flies the archer back up to the highest place she rested on; offered only while she is below
// it.
class FeatherInventoryItem : public InventoryItem {
  public:
    eng::UIImage* image = nullptr;
    // Starts the feather power (which closes the menu). Until the scene has one this stays empty,
    // and a feather is then neither spent nor used.
    std::function<void()> useFeatherPower;

    std::string labelText() const override { return CountedName(); }
    bool isUsable() const override;
    bool IsEmpty() const override { return heldCount() <= 0; }
    void Use() override;
    void Start() override;
};

// The shop's currency: always listed, even at none, and never used from here.
class TrinketInventoryItem : public InventoryItem {
  public:
    std::string labelText() const override { return CountedName(); }
};

}  // namespace Lyren
