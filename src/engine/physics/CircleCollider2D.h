#pragma once

#include "engine/physics/Collider.h"

namespace eng {

class CircleCollider2D final : public Collider {
  public:
    float radius = 0.5f;

  protected:
    void BuildShapes(const Affine2& m, ShapeList& out) const override;
    uint64_t ShapeKey() const override { return Mix(0xc1cu, radius); }
};

}  // namespace eng
