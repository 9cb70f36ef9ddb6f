// A band of mist drifting sideways across the view. Once it has wholly left by the left edge it
// comes back in from the right after a random gap, at the same height.
#pragma once

#include "engine/Component.h"

namespace eng {
class SpriteRenderer;
}

namespace Lyren {

class Mist : public eng::Component {
  public:
    float speed = -0.1f;  // units per second; negative drifts left
    eng::SpriteRenderer* renderer = nullptr;
    float screenwidth = 1.92f;  // a screen with its margins
    float spriteWidth = 0;      // half the sprite's width, in units

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace Lyren
