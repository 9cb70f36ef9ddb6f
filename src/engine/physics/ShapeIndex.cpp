#include "engine/physics/ShapeIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/CompositeCollider2D.h"
#include "engine/physics/FixtureData.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/ShapeGeometry.h"

namespace eng {

namespace {

// How much wider than its shape a shape's box is taken: far more than any rounding of a ray's
// ends or of a hit, so no ray that meets a shape misses its box.
constexpr float kMargin = 1e-3f;
// At most this many cells; a wider spread gets larger cells.
constexpr int kMaxCells = 1 << 16;
// Rays longer than this are left to Physics2D: the index is for short ones.
constexpr float kLongRay = 1e3f;
// Two hits nearer each other than this (as fractions of the ray) may be met in either order.
constexpr float kTie = 1e-5f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

bool Meets(const Bounds2D& box, b2Vec2 lo, b2Vec2 hi) {
    return hi.x >= box.lowerBound.x && lo.x <= box.upperBound.x && hi.y >= box.lowerBound.y &&
           lo.y <= box.upperBound.y;
}

}  // namespace

void ShapeIndex::Read(Physics2D& physics, uint32_t layerMask,
                      const std::vector<const Collider*>& skip, float cellSize) {
    physics.Flush();
    physics_ = &physics;
    mask_ = layerMask;
    skip_ = skip;
    shapes_.clear();
    insides_.clear();
    answered_ = handedOn_ = 0;
    auto skipped = [&](const Collider* c) {
        return std::find(skip_.begin(), skip_.end(), c) != skip_.end();
    };
    for (Collider* c : physics.composites_) {
        auto* comp = static_cast<const CompositeCollider2D*>(c);
        if ((comp->builtLayerBit() & layerMask) && !skipped(c)) insides_.push_back(comp);
    }
    // The shapes in the broad phase: every fixture of every body in the simulation.
    Bounds2D all{{kInfinity, kInfinity}, {-kInfinity, -kInfinity}};
    for (const b2Body* b = physics.world_.GetBodyList(); b; b = b->GetNext()) {
        if (!b->IsEnabled()) continue;
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            if (!(FixtureLayerBit(*f) & layerMask) || skipped(FixtureCollider(*f))) continue;
            for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
                const b2AABB& a = f->GetAABB(i);
                Bounds2D box{{a.lowerBound.x - kMargin, a.lowerBound.y - kMargin},
                             {a.upperBound.x + kMargin, a.upperBound.y + kMargin}};
                shapes_.push_back({f, i, box, 0, 0, kUnranked});
                all.lowerBound = {std::min(all.lowerBound.x, box.lowerBound.x),
                                  std::min(all.lowerBound.y, box.lowerBound.y)};
                all.upperBound = {std::max(all.upperBound.x, box.upperBound.x),
                                  std::max(all.upperBound.y, box.upperBound.y)};
            }
        }
    }
    nx_ = ny_ = 0;
    start_.clear();
    items_.clear();
    if (shapes_.empty()) return;

    origin_ = all.lowerBound;
    const Vec2 size = all.upperBound - all.lowerBound;
    cell_ = cellSize > 0 ? cellSize : 1;
    while (true) {
        double cells =
            (std::floor(double(size.x) / cell_) + 1) * (std::floor(double(size.y) / cell_) + 1);
        if (cells <= kMaxCells) break;
        cell_ *= 2;
    }
    inv_ = 1 / cell_;
    nx_ = int(std::floor(size.x * inv_)) + 1;
    ny_ = int(std::floor(size.y * inv_)) + 1;
    far_ = all.upperBound;

    // Counted, then filled: each cell's shapes in the order Box2D lists them.
    start_.assign(size_t(nx_) * size_t(ny_) + 1, 0);
    auto each = [&](const Shape& s, auto f) {
        int i0, i1, j0, j1;
        Cells(s.box.lowerBound.x, s.box.upperBound.x, origin_.x, nx_, i0, i1);
        Cells(s.box.lowerBound.y, s.box.upperBound.y, origin_.y, ny_, j0, j1);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) f(size_t(j) * size_t(nx_) + size_t(i));
    };
    for (Shape& s : shapes_) {
        s.cellX = Cell(s.box.lowerBound.x, origin_.x, nx_);
        s.cellY = Cell(s.box.lowerBound.y, origin_.y, ny_);
        each(s, [&](size_t c) { ++start_[c + 1]; });
    }
    for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    items_.resize(start_.back());
    std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
    for (size_t k = 0; k < shapes_.size(); ++k)
        each(shapes_[k], [&](size_t c) { items_[fill[c]++] = uint32_t(k); });
    Rank(all);
}

// The tree is walked depth first from a stack, the same way for a box query as for a ray, and a
// ray only leaves out the subtrees it misses: the order in which a query over everything meets
// the shapes is the order in which any ray meets those it meets.
void ShapeIndex::Rank(const Bounds2D& all) {
    // Each fixture's first shape: its children follow it.
    std::vector<std::pair<const b2Fixture*, uint32_t>> firsts;
    for (size_t k = 0; k < shapes_.size(); ++k)
        if (shapes_[k].child == 0) firsts.emplace_back(shapes_[k].fixture, uint32_t(k));
    std::sort(firsts.begin(), firsts.end());
    struct Walk {
        const b2BroadPhase* bp;
        const std::vector<std::pair<const b2Fixture*, uint32_t>>* firsts;
        std::vector<Shape>* shapes;
        uint32_t next = 0;
        bool QueryCallback(int32 id) {
            const auto& proxy = *static_cast<const b2FixtureProxy*>(bp->GetUserData(id));
            const b2Fixture* f = proxy.fixture;
            auto it = std::lower_bound(firsts->begin(), firsts->end(),
                                       std::pair<const b2Fixture*, uint32_t>(f, 0));
            const size_t k = it == firsts->end() || it->first != f
                                 ? shapes->size()
                                 : size_t(it->second) + size_t(proxy.childIndex);
            if (k < shapes->size() && (*shapes)[k].fixture == f &&
                (*shapes)[k].child == proxy.childIndex)
                (*shapes)[k].rank = next;
            ++next;
            return true;
        }
    };
    const b2BroadPhase& bp = physics_->world_.GetContactManager().m_broadPhase;
    Walk walk{&bp, &firsts, &shapes_};
    b2AABB box;
    box.lowerBound.Set(all.lowerBound.x, all.lowerBound.y);
    box.upperBound.Set(all.upperBound.x, all.upperBound.y);
    bp.Query(&walk, box);
}

void ShapeIndex::AddBoxes(std::vector<Bounds2D>& out) const {
    for (const Shape& s : shapes_) out.push_back(s.box);
}

bool ShapeIndex::Gather(b2Vec2 lo, b2Vec2 hi) const {
    near_.clear();
    if (nx_ == 0 || Off({lo.x, lo.y}, {hi.x, hi.y})) return false;
    int i0, i1, j0, j1;
    Cells(lo.x, hi.x, origin_.x, nx_, i0, i1);
    Cells(lo.y, hi.y, origin_.y, ny_, j0, j1);
    for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
            const size_t c = size_t(j) * size_t(nx_) + size_t(i);
            for (uint32_t k = start_[c]; k < start_[c + 1]; ++k) {
                const Shape& s = shapes_[items_[k]];
                if (!Meets(s.box, lo, hi)) continue;
                // A shape in several of the box's cells is taken in the first of them.
                if (std::max(s.cellX, i0) != i || std::max(s.cellY, j0) != j) continue;
                near_.push_back(items_[k]);
            }
        }
    }
    return !near_.empty();
}

RaycastHit2D ShapeIndex::HandOn(Vec2 origin, Vec2 direction, float distance) const {
    ++handedOn_;
    return physics_->Raycast(origin, direction, distance, mask_, skip_);
}

RaycastHit2D ShapeIndex::Raycast(Vec2 origin, Vec2 direction, float distance) const {
    if (!physics_) return {};
    const Vec2 dir = direction.Normalized();
    if (dir == Vec2{}) return {};
    if (!(distance > 0) || distance > kLongRay) return HandOn(origin, direction, distance);
    // A ray from inside merged ground hits it where it starts.
    const b2Vec2 p1(origin.x, origin.y);
    for (const CompositeCollider2D* c : insides_)
        if (c->InsideContains(p1)) return {const_cast<CompositeCollider2D*>(c), origin, -dir, 0, 0};
    const b2Vec2 p2(origin.x + dir.x * distance, origin.y + dir.y * distance);
    if (!Gather({std::min(p1.x, p2.x), std::min(p1.y, p2.y)},
                {std::max(p1.x, p2.x), std::max(p1.y, p2.y)})) {
        ++answered_;
        return {};
    }
    return Test(origin, direction, dir, distance);
}

RaycastHit2D ShapeIndex::RaycastAlong(Vec2 origin, Vec2 d) const {
    if (!physics_) return {};
    const Vec2 next = origin + d;
    // The box of the step holds the ray's, but for rounding far below the shapes' margin.
    if (insides_.empty() && !Gather({std::min(origin.x, next.x), std::min(origin.y, next.y)},
                                    {std::max(origin.x, next.x), std::max(origin.y, next.y)})) {
        ++answered_;
        return {};
    }
    const float len = d.Magnitude();
    if (!insides_.empty()) return Raycast(origin, d / len, len);
    const Vec2 direction = d / len;
    const Vec2 dir = direction.Normalized();
    if (dir == Vec2{}) return {};
    if (!(len > 0) || len > kLongRay) return HandOn(origin, direction, len);
    return Test(origin, direction, dir, len);
}

RaycastHit2D ShapeIndex::Test(Vec2 origin, Vec2 direction, Vec2 dir, float distance) const {
    ++answered_;
    b2RayCastInput in;
    in.p1.Set(origin.x, origin.y);
    in.p2.Set(origin.x + dir.x * distance, origin.y + dir.y * distance);
    in.maxFraction = 1;
    const Shape* inside = nullptr;  // of those holding the start, the one the tree walk meets first
    const b2Fixture* best = nullptr;
    b2Vec2 normal(0, 0);
    float fraction = 1, runnerUp = kInfinity;
    bool atStart = false;  // a hit where the ray starts, which ends Box2D's walk
    for (uint32_t k : near_) {
        const Shape& s = shapes_[k];
        const b2Fixture* f = s.fixture;
        const b2Shape& shape = *f->GetShape();
        const b2Transform& xf = f->GetBody()->GetTransform();
        if (shape.m_type == b2Shape::e_polygon || shape.m_type == b2Shape::e_circle) {
            if (ShapeTestPoint(shape, xf, in.p1)) {
                if (!inside || s.rank < inside->rank) inside = &s;
                continue;
            }
        }
        b2RayCastOutput out;
        if (!ShapeRayCast(shape, s.child, xf, in, &out)) continue;
        if (out.fraction <= 0) atStart = true;
        if (!best || out.fraction < fraction) {
            if (best) runnerUp = fraction;
            best = f;
            fraction = out.fraction;
            normal = out.normal;
        } else {
            runnerUp = std::min(runnerUp, out.fraction);
        }
    }
    // Where Box2D's answer hangs on what its walk met before, or on rounding, ask it.
    if ((inside && (atStart || inside->rank == kUnranked)) ||
        (!inside && best && runnerUp <= fraction + kTie)) {
        --answered_;
        return HandOn(origin, direction, distance);
    }
    if (inside) return {FixtureCollider(*inside->fixture), origin, -dir, 0, 0};
    if (!best) return {};
    const float d = fraction * distance;
    return {FixtureCollider(*best), origin + dir * d, {normal.x, normal.y}, d, d / distance};
}

}  // namespace eng
