// A screen-space interface overlay drawn over the main picture after every camera. Its
// elements are the objects under it; canvases draw in order of `sortingOrder` (then creation),
// elements depth first in child order, so later siblings cover earlier ones.
#pragma once

#include "engine/Component.h"

namespace eng {

class Canvas : public Component {
  public:
    int sortingOrder = 0;
    // Converts element local positions (world units, as tweens and drags move them) to pixels.
    float pixelsPerUnit = 100;

    void Awake() override;  // makes sure the interface and drawing modules exist
};

// Opacity, interactivity and hit-testing for everything under its object.
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace eng
