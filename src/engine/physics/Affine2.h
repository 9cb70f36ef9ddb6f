// A 2-D affine map (linear part and translation) and the transforms of scene objects as such
// maps. Physics keeps every shape in the frame of its body, so it composes object transforms
// itself instead of going through world space, which would add rounding on every step.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/Object.h"

namespace eng {

struct Affine2 {
    // p -> (a·x + b·y + tx, c·x + d·y + ty)
    float a = 1, b = 0, c = 0, d = 1;
    Vec2 t;

    Vec2 operator()(Vec2 p) const { return {a * p.x + b * p.y + t.x, c * p.x + d * p.y + t.y}; }
    Vec2 Linear(Vec2 v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
    // this ∘ o
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
                (*this)(o.t)};
    }
    float Determinant() const { return a * d - b * c; }
    // The larger stretch of the two axes, used for radii.
    float MaxScale() const { return std::fmax(std::sqrt(a * a + c * c), std::sqrt(b * b + d * d)); }
    bool AxisAligned(float eps = 1e-5f) const {
        return (std::fabs(b) <= eps && std::fabs(c) <= eps) ||
               (std::fabs(a) <= eps && std::fabs(d) <= eps);
    }
    bool Near(const Affine2& o, float eps = 1e-5f) const {
        return std::fabs(a - o.a) <= eps && std::fabs(b - o.b) <= eps &&
               std::fabs(c - o.c) <= eps && std::fabs(d - o.d) <= eps &&
               std::fabs(t.x - o.t.x) <= eps && std::fabs(t.y - o.t.y) <= eps;
    }

    static Affine2 Rotation(float degrees) {
        if (degrees == 0) return {};
        float r = degrees * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
        return {cs, -sn, sn, cs, {}};
    }
    static Affine2 Translation(Vec2 v) { return {1, 0, 0, 1, v}; }
};

// The object's own transform in its parent's frame (scale, then rotation, then position).
inline Affine2 LocalAffine(const Object& o) {
    float sx = o.localScale.x, sy = o.localScale.y;
    Vec2 p{o.localPosition.x, o.localPosition.y};
    if (o.localRotation == 0) return {sx, 0, 0, sy, p};
    float r = o.localRotation * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
    return {cs * sx, -sn * sy, sn * sx, cs * sy, p};
}

// Maps `o`'s local frame into `ancestor`'s (nullptr: world). `chainHash` mixes the objects
// passed, so a change of parents shows up even where the result does not. Returns false when
// `ancestor` is not above `o`.
inline bool AffineToAncestor(const Object* o, const Object* ancestor, Affine2& out,
                             uint64_t& chainHash) {
    Affine2 m;
    uint64_t h = 1469598103934665603ull;
    bool identity = true;
    for (; o && o != ancestor; o = o->parent()) {
        h = (h ^ uint64_t(reinterpret_cast<uintptr_t>(o))) * 1099511628211ull;
        Affine2 l = LocalAffine(*o);
        m = identity ? l : l * m;
        identity = false;
    }
    out = m;
    chainHash = h;
    return o == ancestor;
}

}  // namespace eng
