// A shine of light that turns steadily, from a random angle and at a random speed each time it
// is switched on.
#pragma once

#include "engine/Component.h"

namespace eng {
class Object;
}

namespace Lyren {

class LightShine : public eng::Component {
  public:
    eng::Object* light = nullptr;  // what is turned; this object when unset
    float speed = 1;               // degrees per physics step
    float startSpeed = 1;
    float startingAngle = 0;  // degrees

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;

  private:
    void Begin();
};

}  // namespace Lyren
