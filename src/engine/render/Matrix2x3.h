// 2-D affine maps: p' = (a x + c y + tx, b x + d y + ty). Drawing chains the sprite's pixels,
// its object, and the camera into one of these and walks the inverse over the picture.
#pragma once

#include "engine/Math.h"

namespace eng {

class Object;

struct Matrix2x3 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Matrix2x3 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Matrix2x3 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // The object's local space (position, rotation, scale and its parents') to world space.
    static Matrix2x3 OfObject(const Object& o);

    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr float Determinant() const { return a * d - b * c; }
    Matrix2x3 Inverse() const;  // the identity when singular; check Determinant first

    // (this * o)(p) = this(o(p)).
    constexpr Matrix2x3 operator*(const Matrix2x3& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // Axis-aligned bounds of the image of `r`.
    Rect2 Bounds(const Rect2& r) const;
};

}  // namespace eng
