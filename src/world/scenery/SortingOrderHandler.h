// Sorts a sprite by its height: the lower it stands, the further in front it is drawn, one
// sorting step per sixteenth of a unit, about the order it was given in the scene.
#pragma once

#include "engine/Component.h"

namespace eng {
class SpriteRenderer;
}

namespace Lyren {

class SortingOrderHandler : public eng::Component {
  public:
    eng::SpriteRenderer* sprite = nullptr;  // the one on the same object when unset
    int orderOffset = 0;

    static int OrderAt(int orderOffset, float y) { return orderOffset - int(y * 16); }

    void Start() override;
    void Update() override;
};

}  // namespace Lyren
