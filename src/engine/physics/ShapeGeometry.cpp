#include "engine/physics/ShapeGeometry.h"

#include <cmath>

namespace eng {

bool AddConvex(ShapeList& out, const b2Vec2* pts, int count, float radius) {
    if (count < 3 || count > b2_maxPolygonVertices) return false;
    // Box2D welds points closer than half a slop and asserts on what is left degenerate, so
    // refuse slivers here instead.
    float area = 0;
    for (int i = 0; i < count; ++i) area += b2Cross(pts[i], pts[(i + 1) % count]);
    const float minArea = 0.25f * b2_linearSlop * b2_linearSlop;
    if (!(std::fabs(area) * 0.5f > minArea)) return false;
    for (int i = 0; i < count; ++i)
        if (b2DistanceSquared(pts[i], pts[(i + 1) % count]) < 0.25f * b2_linearSlop * b2_linearSlop)
            return false;
    b2PolygonShape p;
    p.Set(pts, count);
    // A sharp polygon keeps Box2D's own skin radius, which is how rounded ones are told apart.
    if (radius > 0)
        p.m_radius = std::fabs(radius - b2_polygonRadius) < 1e-6f ? radius + 2e-6f : radius;
    out.polygons.push_back(p);
    return true;
}

namespace {

bool RoundedTestPoint(const b2PolygonShape& s, b2Vec2 p) {
    bool inside = true;
    float best = b2_maxFloat;
    for (int i = 0; i < s.m_count; ++i) {
        b2Vec2 a = s.m_vertices[i], b = s.m_vertices[(i + 1) % s.m_count];
        if (b2Dot(s.m_normals[i], p - a) > 0) inside = false;
        b2Vec2 e = b - a;
        float t = b2Clamp(b2Dot(p - a, e) / b2Dot(e, e), 0.0f, 1.0f);
        best = b2Min(best, b2DistanceSquared(p, a + t * e));
    }
    return inside || best <= s.m_radius * s.m_radius;
}

// First entry of the ray into the polygon grown by its radius: its boundary is made of the
// edges pushed out along their normals and of arcs around the corners.
bool RoundedRayCast(const b2PolygonShape& s, b2Vec2 p1, b2Vec2 d, float maxFraction, float& tOut,
                    b2Vec2& nOut) {
    const float r = s.m_radius;
    bool hit = false;
    float best = maxFraction;
    for (int i = 0; i < s.m_count; ++i) {
        b2Vec2 n = s.m_normals[i];
        float denom = b2Dot(n, d);
        if (denom >= 0) continue;
        b2Vec2 a = s.m_vertices[i] + r * n, b = s.m_vertices[(i + 1) % s.m_count] + r * n;
        float t = b2Dot(n, a - p1) / denom;
        if (t < 0 || t > best) continue;
        b2Vec2 q = p1 + t * d, e = b - a;
        float u = b2Dot(q - a, e);
        if (u < 0 || u > b2Dot(e, e)) continue;
        best = t;
        nOut = n;
        hit = true;
    }
    float aa = b2Dot(d, d);
    if (aa <= 0) return hit;
    for (int i = 0; i < s.m_count; ++i) {
        b2Vec2 m = p1 - s.m_vertices[i];
        float bb = b2Dot(m, d), cc = b2Dot(m, m) - r * r;
        float disc = bb * bb - aa * cc;
        if (disc < 0) continue;
        float t = (-bb - std::sqrt(disc)) / aa;
        if (t < 0 || t > best) continue;
        best = t;
        nOut = m + t * d;
        nOut.Normalize();
        hit = true;
    }
    tOut = best;
    return hit;
}

}  // namespace

bool ShapeTestPoint(const b2Shape& s, const b2Transform& xf, b2Vec2 p) {
    if (s.m_type == b2Shape::e_polygon) {
        auto& poly = static_cast<const b2PolygonShape&>(s);
        if (IsRounded(poly)) return RoundedTestPoint(poly, b2MulT(xf, p));
    }
    return s.TestPoint(xf, p);  // edges and chains have no inside
}

bool ShapeRayCast(const b2Shape& s, int child, const b2Transform& xf, const b2RayCastInput& in,
                  b2RayCastOutput* out) {
    if (s.m_type == b2Shape::e_chain) {
        b2EdgeShape edge;
        static_cast<const b2ChainShape&>(s).GetChildEdge(&edge, child);  // one-sided
        return edge.RayCast(out, in, xf, 0);
    }
    if (s.m_type == b2Shape::e_polygon) {
        auto& poly = static_cast<const b2PolygonShape&>(s);
        if (IsRounded(poly)) {
            b2Vec2 p1 = b2MulT(xf, in.p1), d = b2MulT(xf.q, in.p2 - in.p1);
            float t = 0;
            b2Vec2 n(0, 0);
            if (!RoundedRayCast(poly, p1, d, in.maxFraction, t, n)) return false;
            out->fraction = t;
            out->normal = b2Mul(xf.q, n);
            return true;
        }
    }
    return s.RayCast(out, in, xf, child);
}

void ShapeProxy(const b2Shape& s, int child, b2DistanceProxy& proxy, b2Vec2 (&buffer)[2]) {
    switch (s.m_type) {
        case b2Shape::e_polygon: {
            auto& p = static_cast<const b2PolygonShape&>(s);
            proxy.Set(p.m_vertices, p.m_count, IsRounded(p) ? p.m_radius : 0.0f);
            return;
        }
        case b2Shape::e_circle: {
            auto& c = static_cast<const b2CircleShape&>(s);
            proxy.Set(&c.m_p, 1, c.m_radius);
            return;
        }
        case b2Shape::e_chain: {
            b2EdgeShape e;
            static_cast<const b2ChainShape&>(s).GetChildEdge(&e, child);
            buffer[0] = e.m_vertex1;
            buffer[1] = e.m_vertex2;
            proxy.Set(buffer, 2, 0.0f);
            return;
        }
        default: {
            auto& e = static_cast<const b2EdgeShape&>(s);
            buffer[0] = e.m_vertex1;
            buffer[1] = e.m_vertex2;
            proxy.Set(buffer, 2, 0.0f);
            return;
        }
    }
}

b2AABB ShapeBounds(const b2Shape& s, int child, const b2Transform& xf) {
    b2DistanceProxy proxy;
    b2Vec2 buffer[2];
    ShapeProxy(s, child, proxy, buffer);
    b2AABB box;
    box.lowerBound = box.upperBound = b2Mul(xf, proxy.m_vertices[0]);
    for (int i = 1; i < proxy.m_count; ++i) {
        b2Vec2 v = b2Mul(xf, proxy.m_vertices[i]);
        box.lowerBound = b2Min(box.lowerBound, v);
        box.upperBound = b2Max(box.upperBound, v);
    }
    b2Vec2 r(proxy.m_radius, proxy.m_radius);
    box.lowerBound -= r;
    box.upperBound += r;
    return box;
}

b2DistanceOutput ShapeDistance(const b2Shape& a, int childA, const b2Transform& xa,
                               const b2Shape& b, int childB, const b2Transform& xb) {
    b2DistanceInput in;
    b2Vec2 bufA[2], bufB[2];
    ShapeProxy(a, childA, in.proxyA, bufA);
    ShapeProxy(b, childB, in.proxyB, bufB);
    in.transformA = xa;
    in.transformB = xb;
    in.useRadii = true;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out;
}

bool ShapesOverlap(const b2Shape& a, int childA, const b2Transform& xa, const b2Shape& b,
                   int childB, const b2Transform& xb) {
    return ShapeDistance(a, childA, xa, b, childB, xb).distance < 10.0f * b2_epsilon;
}

}  // namespace eng
