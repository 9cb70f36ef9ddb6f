// Ray casts, overlap queries and picking. Queries walk Box2D's broad phase directly: the
// callbacks filter by layer and run our own shape tests (rounded boxes, one-sided outlines,
// composite insides), and nothing is allocated for a single ray cast.
#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CompositeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PlatformEffector2D.h"
#include "engine/physics/PointEffector2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace eng {
namespace {

// Longest ray cast; an endless ray is this long.
constexpr float kMaxRay = 1e4f;

// The broad phase holds one proxy per child of a fixture's shape, and the proxy's user data leads
// back to the fixture and the child index.
const b2FixtureProxy& ProxyOf(const b2BroadPhase& bp, int32 id) {
    return *static_cast<const b2FixtureProxy*>(bp.GetUserData(id));
}

// First (or every) collider of `mask` whose shape contains `p`.
template <class Found>
struct PointQuery {
    const b2BroadPhase* bp;
    b2Vec2 p;
    uint32_t mask;
    Found found;  // returns false to stop
    // Returning true goes on to the next proxy. The tree compares boxes only, so the exact shape
    // test follows the cheaper layer and type checks.
    bool QueryCallback(int32 id) {
        const b2FixtureProxy& proxy = ProxyOf(*bp, id);
        const b2Fixture* f = proxy.fixture;
        if (!(FixtureLayerBit(*f) & mask)) return true;
        const b2Shape& s = *f->GetShape();
        // Chains and edges enclose no area; the inside of a composite is tested by ForCompositesAt
        // instead.
        if (s.m_type == b2Shape::e_chain || s.m_type == b2Shape::e_edge) return true;
        if (!ShapeTestPoint(s, f->GetBody()->GetTransform(), p)) return true;
        return found(FixtureCollider(*f));
    }
};
template <class F>
PointQuery<F> MakePointQuery(const b2BroadPhase& bp, Vec2 p, uint32_t mask, F f) {
    return {&bp, b2Vec2(p.x, p.y), mask, std::move(f)};
}

// Ties in z are broken by collider id, so the order doesn't depend on how the broad phase happened
// to be walked.
void SortByDepth(std::vector<Collider*>& v) {
    std::sort(v.begin(), v.end(), [](Collider* a, Collider* b) {
        float za = a->object->position().z, zb = b->object->position().z;
        return za != zb ? za < zb : a->id() < b->id();
    });
}

// Looks for a component other than the four physics kinds. The casts also match classes derived
// from them, so a custom collider class alone doesn't count as behaviour.
bool HasOwnBehaviour(const Object& o) {
    for (const auto& c : o.components()) {
        Component* p = c.get();
        if (!dynamic_cast<Collider*>(p) && !dynamic_cast<Rigidbody2D*>(p) &&
            !dynamic_cast<PointEffector2D*>(p) && !dynamic_cast<PlatformEffector2D*>(p))
            return true;
    }
    return false;
}

}  // namespace

template <class F>
bool Physics2D::ForCompositesAt(b2Vec2 p, uint32_t mask, F found) const {
    for (Collider* c : composites_) {
        auto* comp = static_cast<CompositeCollider2D*>(c);
        // `found` comes last in the chain, so it runs only for a composite on the mask that holds
        // p, and its false ends the walk.
        if ((comp->builtLayerBit() & mask) && comp->InsideContains(p) && !found(comp)) return false;
    }
    return true;
}

// Every proxy whose box holds the ray's origin is visited by the tree's ray walk, however
// far the ray has been clipped by earlier hits, so the start-inside rule costs one point test
// per visited shape and no walk of its own.
RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask) {
    return CastRay(origin, direction, distance, mask, [](const Collider*) { return false; });
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask,
                                const std::vector<const Collider*>& skip) {
    if (skip.empty()) return Raycast(origin, direction, distance, mask);
    return CastRay(origin, direction, distance, mask, [&skip](const Collider* c) {
        return std::find(skip.begin(), skip.end(), c) != skip.end();
    });
}

// Tries three cases in turn: a start inside a composite, a ray with no length, and a walk of the
// broad phase that keeps the nearest hit. `skip` returns true for colliders the ray should look
// through.
template <class Skip>
RaycastHit2D Physics2D::CastRay(Vec2 origin, Vec2 direction, float distance, uint32_t mask,
                                Skip skip) {
    Flush();
    Vec2 dir = direction.Normalized();
    if (dir == Vec2{}) return {};
    const b2BroadPhase& bp = world_.GetContactManager().m_broadPhase;
    b2Vec2 p1(origin.x, origin.y);
    // Infinity and anything else longer than kMaxRay become 10000 units, since an infinite end
    // point would spoil the arithmetic of the walk.
    float len = distance > kMaxRay ? kMaxRay : distance;
    // A ray from inside merged ground hits it where it starts.
    Collider* inside = nullptr;
    ForCompositesAt(p1, mask, [&](Collider* c) {
        if (skip(c)) return true;
        inside = c;
        return false;
    });
    // No surface is crossed, so there is no real normal; a hit from inside reports the reverse of
    // the ray's direction.
    if (inside) return {inside, origin, -dir, 0, 0};
    // Written as a negated test so that NaN lands here as well. Box2D's tree requires a ray of
    // non-zero length, so a point query takes its place and finds just the colliders around the
    // origin.
    if (!(len > 0)) {
        auto q = MakePointQuery(bp, origin, mask, [&](Collider* c) {
            if (skip(c)) return true;
            inside = c;
            return false;
        });
        bp.Query(&q, b2AABB{p1, p1});
        return inside ? RaycastHit2D{inside, origin, -dir, 0, 0} : RaycastHit2D{};
    }
    struct Cast {
        const b2BroadPhase* bp;
        uint32_t mask;
        Skip& skip;
        const b2Fixture* best;
        b2Vec2 normal;
        float fraction;
        bool inside;
        // The return value steers the walk: in.maxFraction goes on unchanged, a smaller fraction
        // shortens the ray, and 0 ends it.
        float RayCastCallback(const b2RayCastInput& in, int32 id) {
            const b2FixtureProxy& proxy = ProxyOf(*bp, id);
            const b2Fixture* f = proxy.fixture;
            if (!(FixtureLayerBit(*f) & mask)) return in.maxFraction;
            if (skip(FixtureCollider(*f))) return in.maxFraction;
            const b2Shape& s = *f->GetShape();
            const b2Transform& xf = f->GetBody()->GetTransform();
            // Polygons and circles have an interior, so the start is tested first; edges and
            // chains go straight to the ray test.
            if (s.m_type == b2Shape::e_polygon || s.m_type == b2Shape::e_circle) {
                if (ShapeTestPoint(s, xf, in.p1)) {
                    best = f;
                    inside = true;
                    return 0;  // nothing is nearer: stop
                }
            }
            b2RayCastOutput out;
            if (!ShapeRayCast(s, proxy.childIndex, xf, in, &out)) return in.maxFraction;
            // There is no comparison with the earlier best, because in.maxFraction already ends at
            // it. After a hit at 0.4 on a ray of 10 units, the rest of the walk covers 4 units.
            best = f;
            normal = out.normal;
            fraction = out.fraction;
            return out.fraction;
        }
    } cast{&bp, mask, skip, nullptr, {0, 0}, 1, false};
    b2RayCastInput in;
    in.p1 = p1;
    in.p2.Set(origin.x + dir.x * len, origin.y + dir.y * len);
    in.maxFraction = 1;
    bp.RayCast(&cast, in);
    if (!cast.best) return {};
    if (cast.inside) return {FixtureCollider(*cast.best), origin, -dir, 0, 0};
    // The cast's fraction is of the clamped length, the reported one of the distance asked for.
    // With distance 20000, len is 10000; a hit at fraction 0.5 gives d = 5000 and a reported 0.25.
    // An endless ray reports 0.
    float d = cast.fraction * len;
    Vec2 point = origin + dir * d;
    return {FixtureCollider(*cast.best),
            point,
            {cast.normal.x, cast.normal.y},
            d,
            std::isfinite(distance) ? d / distance : 0.0f};
}

// Collects in two stages: first the colliders that hold the origin, at distance 0, then those the
// ray enters. Each collider appears once, and entries of the first stage stay ahead of the second.
std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                                uint32_t mask) {
    Flush();
    std::vector<RaycastHit2D> hits;
    Vec2 dir = direction.Normalized();
    if (dir == Vec2{}) return hits;
    const b2BroadPhase& bp = world_.GetContactManager().m_broadPhase;
    auto seen = [&](Collider* c) {
        return std::any_of(hits.begin(), hits.end(),
                           [&](const RaycastHit2D& h) { return h.collider == c; });
    };
    auto add = [&](Collider* c) {
        if (!seen(c)) hits.push_back({c, origin, -dir, 0, 0});
        return true;
    };
    auto q = MakePointQuery(bp, origin, mask, add);
    b2Vec2 p1(origin.x, origin.y);
    bp.Query(&q, b2AABB{p1, p1});
    ForCompositesAt(p1, mask, add);
    // These hits all lie at distance 0, so the id gives them a fixed order.
    std::sort(hits.begin(), hits.end(),
              [](auto& a, auto& b) { return a.collider->id() < b.collider->id(); });

    float len = distance > kMaxRay ? kMaxRay : distance;
    if (len > 0) {
        // Entries below this index are final: the walk must not replace their distance of 0, and
        // the last loop and sort start after them.
        size_t insideCount = hits.size();
        struct Cast {
            const b2BroadPhase* bp;
            uint32_t mask;
            std::vector<RaycastHit2D>* hits;
            size_t insideCount;
            // Unlike the single cast, each path returns in.maxFraction, so the ray is never
            // shortened and farther colliders are still visited.
            float RayCastCallback(const b2RayCastInput& in, int32 id) {
                const b2FixtureProxy& proxy = ProxyOf(*bp, id);
                const b2Fixture* f = proxy.fixture;
                if (!(FixtureLayerBit(*f) & mask)) return in.maxFraction;
                b2RayCastOutput out;
                if (!ShapeRayCast(*f->GetShape(), proxy.childIndex, f->GetBody()->GetTransform(),
                                  in, &out))
                    return in.maxFraction;
                Collider* c = FixtureCollider(*f);
                for (size_t i = 0; i < hits->size(); ++i) {
                    RaycastHit2D& h = (*hits)[i];
                    if (h.collider != c) continue;
                    // One hit per collider: its nearest, and none past a start inside it.
                    if (i >= insideCount && out.fraction < h.fraction)
                        h.fraction = out.fraction, h.normal = {out.normal.x, out.normal.y};
                    return in.maxFraction;
                }
                // Point and distance stay empty until the walk is over, since a nearer fixture of
                // the same collider may still lower the fraction.
                hits->push_back({c, {}, {out.normal.x, out.normal.y}, 0, out.fraction});
                return in.maxFraction;
            }
        } cast{&bp, mask, &hits, insideCount};
        b2RayCastInput in;
        in.p1 = p1;
        in.p2.Set(origin.x + dir.x * len, origin.y + dir.y * len);
        in.maxFraction = 1;
        bp.RayCast(&cast, in);
        for (size_t i = insideCount; i < hits.size(); ++i) {
            RaycastHit2D& h = hits[i];
            // Distance has to be taken before fraction is overwritten, as it needs the fraction of
            // the clamped length.
            h.distance = h.fraction * len;
            h.point = origin + dir * h.distance;
            h.fraction = std::isfinite(distance) ? h.distance / distance : 0.0f;
        }
        std::stable_sort(hits.begin() + long(insideCount), hits.end(),
                         [](auto& a, auto& b) { return a.distance < b.distance; });
    }
    return hits;
}

// `out` should come in empty: what it holds counts as already found and is sorted in with the
// results.
void Physics2D::Overlap(const b2Shape& shape, const b2Transform& xf, uint32_t mask,
                        std::vector<Collider*>& out, bool firstOnly) {
    Flush();
    const b2BroadPhase& bp = world_.GetContactManager().m_broadPhase;
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    struct Query {
        const b2BroadPhase* bp;
        const b2Shape* shape;
        const b2Transform* xf;
        uint32_t mask;
        std::vector<Collider*>* out;
        bool QueryCallback(int32 id) {
            const b2FixtureProxy& proxy = ProxyOf(*bp, id);
            const b2Fixture* f = proxy.fixture;
            if (!(FixtureLayerBit(*f) & mask)) return true;
            Collider* c = FixtureCollider(*f);
            // Checked before the shape test, which a collider already found through another
            // fixture or edge doesn't need again.
            if (std::find(out->begin(), out->end(), c) != out->end()) return true;
            if (ShapesOverlap(*shape, 0, *xf, *f->GetShape(), proxy.childIndex,
                              f->GetBody()->GetTransform()))
                out->push_back(c);
            // Goes on even with firstOnly, because the lowest z is known only after the hits are
            // sorted.
            return true;
        }
    } q{&bp, &shape, &xf, mask, &out};
    bp.Query(&q, box);
    // Shapes wholly inside merged ground touch none of its edges.
    for (Collider* c : composites_) {
        auto* comp = static_cast<CompositeCollider2D*>(c);
        if (!(comp->builtLayerBit() & mask)) continue;
        if (std::find(out.begin(), out.end(), c) != out.end()) continue;
        if (comp->InsideOverlaps(shape, xf)) out.push_back(c);
    }
    SortByDepth(out);
    if (firstOnly && out.size() > 1) out.resize(1);
}

std::vector<Collider*> Physics2D::OverlapPointAll(Vec2 p, uint32_t mask) {
    Flush();
    std::vector<Collider*> out;
    const b2BroadPhase& bp = world_.GetContactManager().m_broadPhase;
    auto add = [&](Collider* c) {
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        return true;
    };
    auto q = MakePointQuery(bp, p, mask, add);
    b2Vec2 v(p.x, p.y);
    // A box with equal corners makes the tree return the proxies whose boxes hold the point.
    bp.Query(&q, b2AABB{v, v});
    ForCompositesAt(v, mask, add);
    SortByDepth(out);
    return out;
}

Collider* Physics2D::OverlapPoint(Vec2 p, uint32_t mask) {
    auto all = OverlapPointAll(p, mask);
    return all.empty() ? nullptr : all.front();
}

namespace {
b2CircleShape Circle(float r) {
    b2CircleShape c;
    c.m_radius = std::fabs(r);
    return c;
}
b2PolygonShape Box(Vec2 size) {
    // SetAsBox takes half extents, and a side of zero would give a degenerate polygon, so sides
    // are raised to at least b2_linearSlop before halving. A size of (4, -2) gives half extents 2
    // and 1.
    b2PolygonShape b;
    b.SetAsBox(std::max(std::fabs(size.x), b2_linearSlop) * 0.5f,
               std::max(std::fabs(size.y), b2_linearSlop) * 0.5f);
    return b;
}
}  // namespace

std::vector<Collider*> Physics2D::OverlapCircleAll(Vec2 c, float r, uint32_t mask) {
    std::vector<Collider*> out;
    b2CircleShape s = Circle(r);
    Overlap(s, b2Transform(b2Vec2(c.x, c.y), b2Rot(0)), mask, out, false);
    return out;
}

Collider* Physics2D::OverlapCircle(Vec2 c, float r, uint32_t mask) {
    std::vector<Collider*> out;
    b2CircleShape s = Circle(r);
    Overlap(s, b2Transform(b2Vec2(c.x, c.y), b2Rot(0)), mask, out, true);
    return out.empty() ? nullptr : out.front();
}

std::vector<Collider*> Physics2D::OverlapBoxAll(Vec2 c, Vec2 size, float angle, uint32_t mask) {
    std::vector<Collider*> out;
    b2PolygonShape s = Box(size);
    // The angle comes in degrees, while Box2D's rotation takes radians.
    Overlap(s, b2Transform(b2Vec2(c.x, c.y), b2Rot(angle * kDeg2Rad)), mask, out, false);
    return out;
}

Collider* Physics2D::OverlapBox(Vec2 c, Vec2 size, float angle, uint32_t mask) {
    std::vector<Collider*> out;
    b2PolygonShape s = Box(size);
    Overlap(s, b2Transform(b2Vec2(c.x, c.y), b2Rot(angle * kDeg2Rad)), mask, out, true);
    return out.empty() ? nullptr : out.front();
}

std::vector<Bounds2D> Physics2D::ShapeBoundsAll(uint32_t mask,
                                                const std::vector<const Collider*>& skip) {
    Flush();
    std::vector<Bounds2D> out;
    for (const b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) {
        if (!b->IsEnabled()) continue;  // out of the broad phase, its boxes are stale
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            if (!(FixtureLayerBit(*f) & mask)) continue;
            if (!skip.empty() &&
                std::find(skip.begin(), skip.end(), FixtureCollider(*f)) != skip.end())
                continue;
            // A chain has a child per edge, each with its own box. GetAABB needs the child's
            // proxy, which Box2D removes when a body is disabled, so the IsEnabled check must come
            // first.
            for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
                const b2AABB& box = f->GetAABB(i);
                out.push_back(
                    {{box.lowerBound.x, box.lowerBound.y}, {box.upperBound.x, box.upperBound.y}});
            }
        }
    }
    return out;
}

// The pointer goes to the nearest collider under it whose object does something of its
// own; bare geometry (ground, walls) lets it through.
Object* Physics2D::PickAt(Vec2 world) {
    // The list is sorted by z, so the first match wins. Objects on layer 2 are never picked, as
    // DefaultRaycastLayers leaves it out, and neither are those whose collider is inactive or
    // disabled.
    for (Collider* c : OverlapPointAll(world, DefaultRaycastLayers))
        if (c->isActiveAndEnabled() && HasOwnBehaviour(*c->object)) return c->object;
    return nullptr;
}

}  // namespace eng
