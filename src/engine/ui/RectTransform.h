// Placement of an interface element inside its parent's rectangle, in picture pixels. The
// anchors are fractions of the parent's rectangle (equal anchors pin a point, different ones
// stretch); the pivot is the fraction of this rectangle that sits at the anchored position.
// The object's local position (world units, times the canvas's pixels per unit) and local scale
// are applied on top, so tweens and drags can move and scale any element (rotation is not:
// interface pictures stay upright). Objects under a canvas without one of these fill their
// parent's rectangle.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;  // from the anchors' reference point to the pivot
    Vec2 sizeDelta;         // size beyond the anchors' span (the size itself when they meet)

    void SetAnchor(Vec2 a) { anchorMin = anchorMax = a; }
    // Pinned at `anchor` (and pivoted there) with a fixed size and offset.
    void Place(Vec2 anchor, Vec2 size, Vec2 position = {}) {
        SetAnchor(anchor);
        pivot = anchor;
        sizeDelta = size;
        anchoredPosition = position;
    }
    // Stretched over the parent, inset by `inset` pixels on every side.
    void Stretch(float inset = 0) {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {-2 * inset, -2 * inset};
        anchoredPosition = {};
    }

    // This element's rectangle in its own pixels, pivot at the origin, for a parent rectangle
    // of `parentSize`.
    Rect2 RectFor(Vec2 parentSize) const {
        Vec2 span{(anchorMax.x - anchorMin.x) * parentSize.x,
                  (anchorMax.y - anchorMin.y) * parentSize.y};
        Vec2 size = span + sizeDelta;
        return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    }
};

}  // namespace eng
