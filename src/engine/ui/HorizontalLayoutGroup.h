// Lines the active children up left to right inside the padded rectangle, each at its own
// size, `spacing` pixels apart; `childAlignment` places the row in the free space. Children are
// pinned to the top left corner and moved through their anchored position, every frame before
// drawing and hit-testing.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/Alignment.h"

namespace eng {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class HorizontalLayoutGroup : public Component {
  public:
    float spacing = 0;
    Padding padding;
    Alignment childAlignment{HAlign::Left, VAlign::Upper};

    // Places the children for this object's rectangle `rect` (its own pixels).
    void Arrange(const Rect2& rect);
    // Width of the row with padding: what the group would like to be.
    float preferredWidth() const;
};

}  // namespace eng
