// A force field over the area of the colliders on its object that are marked
// `usedByEffector`: each dynamic body inside is pushed away from the object's position
// (or pulled toward it, with a negative magnitude) every physics step.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Layers.h"

class b2Body;

namespace eng {

class Physics2D;

class PointEffector2D : public Component {
  public:
    enum class ForceMode { Constant, InverseLinear, InverseSquared };

    float forceMagnitude = 0;
    ForceMode forceMode = ForceMode::Constant;
    float distanceScale = 1;  // distances are multiplied by this before the fall-off
    uint32_t colliderMask = Layers::All;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Physics2D;
    void Apply(Physics2D& physics);

    Physics2D* physics_ = nullptr;
    std::vector<b2Body*> inside_;
    bool warned_ = false;
};

}  // namespace eng
