#include "engine/physics/PolygonCollider2D.h"

#include <algorithm>
#include <array>

namespace eng {
namespace {

float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) {
    return b2Cross(a - o, b - o);
}

bool IsConvex(const std::vector<b2Vec2>& p) {
    for (size_t i = 0, n = p.size(); i < n; ++i)
        if (Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) < 0) return false;
    return true;
}

bool InTriangle(b2Vec2 p, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise outline; false when no ear is left (self-crossing).
bool Triangulate(std::vector<b2Vec2> p, std::vector<std::array<b2Vec2, 3>>& tris) {
    while (p.size() > 3) {
        size_t n = p.size();
        bool clipped = false;
        for (size_t i = 0; i < n && !clipped; ++i) {
            b2Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
            if (Cross(a, b, c) <= 0) continue;
            bool empty = true;
            for (size_t k = 0; k < n && empty; ++k) {
                if (k == i || k == (i + 1) % n || k == (i + n - 1) % n) continue;
                if (InTriangle(p[k], a, b, c)) empty = false;
            }
            if (!empty) continue;
            tris.push_back({a, b, c});
            p.erase(p.begin() + long(i));
            clipped = true;
        }
        if (!clipped) return false;
    }
    tris.push_back({p[0], p[1], p[2]});
    return true;
}

}  // namespace

void PolygonCollider2D::BuildShapes(const Affine2& m, ShapeList& out) const {
    std::vector<b2Vec2> p;
    for (Vec2 v : points) {
        Vec2 w = m(v + offset);
        b2Vec2 q(w.x, w.y);
        if (p.empty() || b2DistanceSquared(p.back(), q) > b2_linearSlop * b2_linearSlop)
            p.push_back(q);
    }
    while (p.size() > 1 && b2DistanceSquared(p.front(), p.back()) <= b2_linearSlop * b2_linearSlop)
        p.pop_back();
    if (p.size() < 3) {
        WarnOnce("has fewer than three distinct points");
        return;
    }
    float area = 0;
    for (size_t i = 0; i < p.size(); ++i) area += b2Cross(p[i], p[(i + 1) % p.size()]);
    if (area < 0) std::reverse(p.begin(), p.end());
    if (p.size() <= size_t(b2_maxPolygonVertices) && IsConvex(p)) {
        if (!AddConvex(out, p.data(), int(p.size()), 0)) WarnOnce("is too small to collide");
        return;
    }
    std::vector<std::array<b2Vec2, 3>> tris;
    if (!Triangulate(p, tris)) {
        WarnOnce("has an outline that crosses itself; it does not collide");
        return;
    }
    for (auto& t : tris) AddConvex(out, t.data(), 3, 0);  // slivers of the cut are dropped
}

uint64_t PolygonCollider2D::ShapeKey() const {
    uint64_t h = Mix(0x9017u, uint64_t(points.size()));
    for (Vec2 v : points) h = Mix(Mix(h, v.x), v.y);
    return h;
}

}  // namespace eng
