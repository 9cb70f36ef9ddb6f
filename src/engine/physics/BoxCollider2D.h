// A box, optionally with rounded corners: `edgeRadius` grows the box of `size` on every
// side, so its full extents are size + 2·edgeRadius.
#pragma once

#include "engine/physics/Collider.h"

namespace eng {

class BoxCollider2D final : public Collider {
  public:
    Vec2 size{1, 1};
    float edgeRadius = 0;

  protected:
    void BuildShapes(const Affine2& m, ShapeList& out) const override;
    uint64_t ShapeKey() const override;
    bool AsMergeRect(const Affine2& m, OutlineRect& r) const override;
};

}  // namespace eng
