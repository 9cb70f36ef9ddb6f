// Turns presses on the play field into pointer down, drag and up events in world coordinates.
// The jump demonstration can silence the real pointer and feed simulated positions instead.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace Lyren {

using PointerEvent = eng::Event<eng::Vec2>;
using PointerDragEvent = eng::Event<eng::Vec2>;
using PointerUpEVent = eng::Event<eng::Vec2>;

class InputCapture : public eng::Component {
  public:
    PointerEvent pointerDown;
    PointerEvent pointerDrag;
    PointerEvent pointerUp;
    bool pauseManualInput = false;

    void SimulateDown(eng::Vec2 position) { pointerDown.Invoke(position); }
    void SimulateDrag(eng::Vec2 position) { pointerDrag.Invoke(position); }
    void SimulateUp(eng::Vec2 position) { pointerUp.Invoke(position); }

    void OnPointerDown(const eng::PointerData& p) override;
    void OnPointerDrag(const eng::PointerData& p) override;
    void OnPointerUp(const eng::PointerData& p) override;
};

// Receives the interface's drag callbacks so that a drag over it isn't passed on; does nothing.
class GenericDragHandler : public eng::Component {
  public:
    void OnBeginDrag(const eng::PointerData&) override {}
    void OnDrag(const eng::PointerData&) override {}
    void OnEndDrag(const eng::PointerData&) override {}
};

}  // namespace Lyren
