// A polygon given by its outline points in the object's frame. Concave outlines are cut
// into triangles; an outline that crosses itself gives no shape (with a warning).
#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace eng {

class PolygonCollider2D final : public Collider {
  public:
    std::vector<Vec2> points;

  protected:
    void BuildShapes(const Affine2& m, ShapeList& out) const override;
    uint64_t ShapeKey() const override;
};

}  // namespace eng
