// The shapes of some layers as they stand now, bucketed by the cells of a grid, for a caller about
// to cast many short rays while nothing moves (a flight planner). A ray tests only the shapes whose
// cells it crosses, directly, instead of walking Box2D's tree.
//
// A ray answers exactly as Physics2D::Raycast with the same layers and skipped colliders would:
// the same shape tests, the start-inside rule first. Box2D's tree walk meets the shapes in one
// order whatever the ray (it only leaves some out), so the index reads that order once and, of two
// shapes holding the start, answers with the one the walk meets first. Where the answer would hang
// on rounding or on what the walk had met before (two hits at the same distance, a hit right at the
// start besides a shape holding it), and for a ray of no length, the ray is asked of Physics2D
// itself.
//
// Read it again once anything has moved or changed: it holds the shapes, not their colliders. A
// ray works in the index's own scratch list, so one index serves one thread.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/physics/PhysicsTypes.h"

class b2Fixture;
struct b2Vec2;

namespace eng {

class Collider;
class CompositeCollider2D;
class Physics2D;

class ShapeIndex {
  public:
    // Reads the shapes of `layerMask` less those of `skip`; `cellSize` is the bucket's side, best
    // about the length of the rays to come.
    void Read(Physics2D& physics, uint32_t layerMask, const std::vector<const Collider*>& skip,
              float cellSize);
    bool empty() const { return shapes_.empty() && insides_.empty(); }
    // Whether merged ground of the layers is read: rays from its inside hit it, wherever it is.
    bool hasInsides() const { return !insides_.empty(); }
    // Appends the box around each shape read (a little wider than the shape).
    void AddBoxes(std::vector<Bounds2D>& out) const;
    // As Physics2D::Raycast(origin, direction, distance, layerMask, skip).
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance) const;
    // The ray over the step `d` from `origin`: Raycast(origin, d / |d|, |d|), working out the
    // length and direction only when something lies near the step.
    RaycastHit2D RaycastAlong(Vec2 origin, Vec2 d) const;
    // Ray tests answered here and those handed to Physics2D since the last Read.
    uint64_t answered() const { return answered_; }
    uint64_t handedOn() const { return handedOn_; }

  private:
    struct Shape {
        const b2Fixture* fixture;
        int child;
        Bounds2D box;      // a little wider than the shape
        int cellX, cellY;  // its first cell
        uint32_t rank;     // where Box2D's tree walk meets it, kUnranked if it never did
    };
    static constexpr uint32_t kUnranked = ~0u;
    // Reads the order in which Box2D's tree walk meets the shapes read.
    void Rank(const Bounds2D& all);
    RaycastHit2D HandOn(Vec2 origin, Vec2 direction, float distance) const;
    // Lists in `near_` the shapes whose boxes meet [lo, hi]; false when there are none.
    bool Gather(b2Vec2 lo, b2Vec2 hi) const;
    // The ray against the shapes listed in `near_`; `dir` is `direction` normalised.
    RaycastHit2D Test(Vec2 origin, Vec2 direction, Vec2 dir, float distance) const;
    // The cells [first, last] of one axis that [lo, hi] spans, clamped to the grid.
    void Cells(float lo, float hi, float origin, int count, int& first, int& last) const {
        first = Cell(lo, origin, count);
        last = Cell(hi, origin, count);
    }
    int Cell(float v, float origin, int count) const {
        float c = (v - origin) * inv_;
        return !(c > 0) ? 0 : c >= float(count - 1) ? count - 1 : int(c);
    }
    // Whether [lo, hi] lies off the grid altogether.
    bool Off(Vec2 lo, Vec2 hi) const {
        return hi.x < origin_.x || hi.y < origin_.y || lo.x > far_.x || lo.y > far_.y;
    }

    Physics2D* physics_ = nullptr;
    uint32_t mask_ = 0;
    std::vector<const Collider*> skip_;
    std::vector<Shape> shapes_;
    std::vector<const CompositeCollider2D*> insides_;  // merged ground of the layers
    // The buckets: the shapes of cell (i, j) are items_[start_[c] .. start_[c + 1]) with
    // c = j * nx_ + i.
    Vec2 origin_, far_;
    float cell_ = 1, inv_ = 1;
    int nx_ = 0, ny_ = 0;
    std::vector<uint32_t> start_, items_;
    mutable std::vector<uint32_t> near_;  // the shapes near the ray being cast
    mutable uint64_t answered_ = 0, handedOn_ = 0;
};

}  // namespace eng
