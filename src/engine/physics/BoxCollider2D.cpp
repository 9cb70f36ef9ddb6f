#include "engine/physics/BoxCollider2D.h"

#include <algorithm>
#include <cmath>

namespace eng {

void BoxCollider2D::BuildShapes(const Affine2& m, ShapeList& out) const {
    // A box of no width still collides as a sliver of the smallest size Box2D accepts.
    float hx = std::fmax(std::fabs(size.x), b2_linearSlop) * 0.5f;
    float hy = std::fmax(std::fabs(size.y), b2_linearSlop) * 0.5f;
    Vec2 c = offset;
    Vec2 local[4] = {
        {c.x - hx, c.y - hy}, {c.x + hx, c.y - hy}, {c.x + hx, c.y + hy}, {c.x - hx, c.y + hy}};
    b2Vec2 pts[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = m(local[i]);
        pts[i].Set(p.x, p.y);
    }
    float r = edgeRadius > 0 ? edgeRadius * m.MaxScale() : 0;
    if (!AddConvex(out, pts, 4, r)) WarnOnce("is too small to collide (check its size and scale)");
}

bool BoxCollider2D::AsMergeRect(const Affine2& m, OutlineRect& r) const {
    if (edgeRadius > 0 || !m.AxisAligned()) return false;
    // std::max with the slop first picks it for a NaN size, as fmax does, without a library call:
    // every tile box of a screen passes here.
    float hx = std::max(b2_linearSlop, std::fabs(size.x)) * 0.5f;
    float hy = std::max(b2_linearSlop, std::fabs(size.y)) * 0.5f;
    Vec2 p0 = m({offset.x - hx, offset.y - hy}), p1 = m({offset.x + hx, offset.y + hy});
    r = {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y)};
    // Slivers go the long way, which refuses them with the usual warning.
    return r.xMax - r.xMin >= b2_linearSlop && r.yMax - r.yMin >= b2_linearSlop;
}

uint64_t BoxCollider2D::ShapeKey() const {
    return Mix(Mix(Mix(0x60bu, size.x), size.y), edgeRadius);
}

}  // namespace eng
