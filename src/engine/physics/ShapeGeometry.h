// Convex shapes as the colliders produce them, and the few shape operations where our rules
// differ from plain Box2D: rounded polygons are hit by rays and points at their rounded
// outline (Box2D ignores a polygon's radius there), and the edges of outline loops are hit
// from outside only.
#pragma once

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <vector>

namespace eng {

struct ShapeList {
    std::vector<b2PolygonShape> polygons;
    std::vector<b2CircleShape> circles;
    void Clear() {
        polygons.clear();
        circles.clear();
    }
    bool empty() const { return polygons.empty() && circles.empty(); }
};

// Adds the convex polygon `pts` (at most b2_maxPolygonVertices, any winding) rounded by
// `radius` (0: sharp). Returns false, adding nothing, when it is too small for Box2D.
bool AddConvex(ShapeList& out, const b2Vec2* pts, int count, float radius);

inline bool IsRounded(const b2PolygonShape& p) {
    return p.m_radius != b2_polygonRadius;
}

bool ShapeTestPoint(const b2Shape& s, const b2Transform& xf, b2Vec2 p);
bool ShapeRayCast(const b2Shape& s, int child, const b2Transform& xf, const b2RayCastInput& in,
                  b2RayCastOutput* out);
// The geometric outline as a distance proxy (Box2D's own adds its skin to sharp polygons).
void ShapeProxy(const b2Shape& s, int child, b2DistanceProxy& proxy, b2Vec2 (&buffer)[2]);
// The closest points of two placed shapes (radii included): what overlap tests and collider
// distances are measured with.
b2DistanceOutput ShapeDistance(const b2Shape& a, int childA, const b2Transform& xa,
                               const b2Shape& b, int childB, const b2Transform& xb);
// Whether two placed shapes touch or overlap.
bool ShapesOverlap(const b2Shape& a, int childA, const b2Transform& xa, const b2Shape& b,
                   int childB, const b2Transform& xb);
b2AABB ShapeBounds(const b2Shape& s, int child, const b2Transform& xf);

}  // namespace eng
