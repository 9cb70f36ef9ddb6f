// The foliage drawn on a contact: its animation frame follows the wind that has blown over it, so
// grass sways more where the wind is strong.
#pragma once

#include "engine/Component.h"

namespace Vanta {
class BoxAnimator;
}

namespace Lyren {

class Wind;

class ContactFoliage : public eng::Component {
  public:
    // Wind weaker than this doesn't move the foliage.
    static constexpr float kStirThreshold = 0.2f;

    Vanta::BoxAnimator* bg = nullptr;
    float speed = 5;
    float waveMagnitude = 2;
    float windSpeed = 1;
    float noiseVal = 0;
    int startFrameB = 0;
    int startFrameF = 0;
    bool useYaxis = false;
    bool dbg = false;
    Wind* wind = nullptr;  // the scene's wind when left empty

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
};

}  // namespace Lyren
