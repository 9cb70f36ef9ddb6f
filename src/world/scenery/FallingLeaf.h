// A leaf (or a snowflake) drifting down through the view, animated by its box animator. It starts
// up and to the right of the view after a short random delay, and when it has drifted far from
// the camera it starts there again, so a handful of leaves keep falling however high the climb.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace Vanta {
class BoxAnimator;
}

namespace Lyren {

class FallingLeaf : public eng::Component {
  public:
    eng::Vec2 direction;                     // drift per frame, ÷ 0.02
    float delay = 0;                         // seconds after the scene's start before it moves
    bool ready = false;                      // the first respawn after the delay is done
    Vanta::BoxAnimator* animator = nullptr;  // the one on the same object when unset

    void Respawn();

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    float sceneStart_ = 0;  // leaves are made with their scene
};

}  // namespace Lyren
