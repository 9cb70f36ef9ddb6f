// Something an interface element shows: an image or a text. Graphics are what the pointer hits
// (when `raycastTarget`), and a button tints its target graphic by its state.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Material.h"

namespace eng {

class Painter;
struct UINode;

class Graphic : public Component {
  public:
    Rgba color = Rgba::white();
    bool raycastTarget = true;
    MaterialPtr material;  // a palette material recolours images (dyes)
    // Set by a button each frame from its state; multiplies `color`.
    Rgba stateTint = Rgba::white();

    void Awake() override;  // makes sure the interface module exists
    virtual void Paint(Painter& painter, const UINode& node) = 0;

    // The colour drawn: colour × state tint, faded by the canvas groups above.
    Rgba DrawColour(const UINode& node) const;
};

}  // namespace eng
