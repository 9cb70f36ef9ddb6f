#include "engine/physics/CircleCollider2D.h"

#include <cmath>

namespace eng {

void CircleCollider2D::BuildShapes(const Affine2& m, ShapeList& out) const {
    b2CircleShape c;
    Vec2 p = m(offset);
    c.m_p.Set(p.x, p.y);
    c.m_radius = std::fabs(radius) * m.MaxScale();
    out.circles.push_back(c);
}

}  // namespace eng
