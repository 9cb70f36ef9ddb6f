#include "engine/render/Matrix2x3.h"

#include <algorithm>
#include <cmath>

#include "engine/Object.h"

namespace eng {

Matrix2x3 Matrix2x3::OfObject(const Object& o) {
    Vec2 origin = o.TransformPoint({0, 0});
    Vec2 x = o.TransformPoint({1, 0}) - origin;
    Vec2 y = o.TransformPoint({0, 1}) - origin;
    return {x.x, x.y, y.x, y.y, origin.x, origin.y};
}

Matrix2x3 Matrix2x3::Inverse() const {
    float det = Determinant();
    if (std::fabs(det) < 1e-12f) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Rect2 Matrix2x3::Bounds(const Rect2& r) const {
    Vec2 p[4] = {Apply({r.xMin(), r.yMin()}), Apply({r.xMax(), r.yMin()}),
                 Apply({r.xMin(), r.yMax()}), Apply({r.xMax(), r.yMax()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace eng
