// Lets the player drag an interface panel around the view. The panel's middle is kept within
// the reference view (180 × 320 pixels) so that the whole of `transform`'s rectangle stays on it.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {
class Object;
class RectTransform;
}  // namespace eng

namespace Lyren {

class UIDraggable : public eng::Component {
  public:
    eng::Object* target = nullptr;            // the object moved
    eng::RectTransform* transform = nullptr;  // whose size limits the movement
    bool lockX = false;
    bool lockY = false;

    // Moves `target` by a pointer movement of `offset` picture pixels, then keeps it in bounds.
    void Move(eng::Vec2 offset);

    // The interface starts a drag with a begin and a move of the same pointer movement; that
    // movement is taken once, so the panel stays under the finger.
    void OnBeginDrag(const eng::PointerData& p) override {
        Move(p.delta);
        beganNow_ = true;
    }
    void OnDrag(const eng::PointerData& p) override {
        if (!beganNow_) Move(p.delta);
        beganNow_ = false;
    }
    void OnEndDrag(const eng::PointerData&) override { beganNow_ = false; }

  private:
    bool beganNow_ = false;
};

}  // namespace Lyren
