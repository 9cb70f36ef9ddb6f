// A pressable element: raises `onClick` when the pointer is pressed and released on it (a press
// that turns into a drag is not a click). Its target graphic (the graphic on its object unless
// set) is tinted by its state each frame.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"

namespace eng {

class Graphic;

class Button : public Component {
  public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    Event<> onClick;
    bool interactable = true;
    Graphic* targetGraphic = nullptr;
    Rgba normalColor{1, 1, 1, 1};
    Rgba highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Rgba pressedColor{0.78f, 0.78f, 0.78f, 1};
    Rgba disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Its own flag and every canvas group above it.
    bool IsInteractable() const;
    State state() const;
    Graphic* graphic() const;
    // What a completed press does; callable from keys and tests.
    void Click();

    void Awake() override;
    void OnUIPointerClick(const PointerData&) override { Click(); }
};

}  // namespace eng
