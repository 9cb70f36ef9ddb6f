// A noise field over the world that drifts along x with the game clock; grass on contacts sways
// with it.
#pragma once

#include "engine/Component.h"
#include "engine/Curve.h"
#include "engine/Math.h"

namespace Lyren {

class Wind : public eng::Component {
  public:
    static Wind* wind;  // the scene's wind: the last created with `singleton` set

    bool singleton = false;
    float volume = 0.2f;  // replaced before the first frame by a random strength
    float noiseScale = 1;
    float visualiserDensity = 0.1f;
    eng::Curve curve = eng::Curve::Linear(0, 0, 1, 1);  // raw noise to wind strength

    float SampleNoise(eng::Vec2 pos) const;
    // Debug drawing; the engine has no line drawing, so nothing shows for now.
    void DrawSample(eng::Vec2 pos) const {}

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace Lyren
