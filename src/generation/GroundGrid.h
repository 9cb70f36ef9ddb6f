// The static ground of a screen as the grid of cells it is. The screen writer hands in the merged
// collider of its ground once it has written a screen; the planner then walks the cells a ray
// crosses instead of asking Box2D, and casts into Box2D only against everything else.
//
// A grid answers exactly as Box2D answers for the merged collider: a ray that starts in the
// ground (its edges included) hits it where it starts, facing back along the ray; otherwise the
// ray hits the first point where it touches the ground, with the normal of the face it meets.
// The grid is read from the collider's own rectangles, in its body's frame, and read again
// whenever the collider has been rebuilt.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace eng {
class Collider;
class Component;
class CompositeCollider2D;
}  // namespace eng

namespace Lyren {

class GroundGrid {
  public:
    explicit GroundGrid(const eng::CompositeCollider2D& ground) : ground_(&ground) {}

    const eng::CompositeCollider2D& ground() const { return *ground_; }
    // Reads the collider's cells again if it was rebuilt; false when the grid can't stand for it
    // now (switched off, turned, holding shapes that are not boxes, or not built).
    bool Refresh();
    // Whether the world point lies in the ground, edges included.
    bool Contains(eng::Vec2 world) const;
    // The ray from `origin` along the unit `dir` over `len` against the ground alone; no hit is
    // a hit with no collider.
    eng::RaycastHit2D Cast(eng::Vec2 origin, eng::Vec2 dir, float len) const;
    // The same for a caller that knows the ground doesn't hold `origin`.
    eng::RaycastHit2D CastFromOutside(eng::Vec2 origin, eng::Vec2 dir, float len) const;
    // Around the ground in the world.
    eng::Bounds2D bounds() const;
    // Appends the boxes in the world that make up the ground, each wider by `margin` all round.
    void AddBoxes(std::vector<eng::Bounds2D>& out, float margin) const;

    // The grid read, in the body's frame: column lines `xs`, row lines `ys`, and whether each
    // cell (column i, row j) at [j * columns + i] is ground.
    const std::vector<float>& xs() const { return xs_; }
    const std::vector<float>& ys() const { return ys_; }

  private:
    void Read();
    bool Solid(int i, int j) const {
        return i >= 0 && j >= 0 && i < nx_ && j < ny_ &&
               solid_[size_t(j) * size_t(nx_) + size_t(i)];
    }
    // Whether any ground cell touches the local point whose column span is [i0, i1] and row span
    // [j0, j1] (two columns or rows when it lies on a line).
    bool Touches(int i0, int i1, int j0, int j1) const;
    // Finds a coordinate's place among sorted lines, starting from a table over their span and
    // stepping to it: the answers of the binary searches, in a step or two.
    struct Finder {
        std::vector<int> hint;  // for each slice of the span, the lines below its start
        float from = 0, inv = 0;
        void Read(const std::vector<float>& lines);
        int Guess(float v) const {
            if (hint.empty()) return 0;
            float b = (v - from) * inv;
            return hint[!(b > 0) ? 0 : b >= float(hint.size() - 1) ? hint.size() - 1 : size_t(b)];
        }
        // The first line above `v` (upper bound) and the first not below it (lower bound).
        int Upper(const std::vector<float>& lines, float v) const {
            int k = Guess(v), n = int(lines.size());
            const float* at = lines.data();
            while (k > 0 && at[k - 1] > v) --k;
            while (k < n && at[k] <= v) ++k;
            return k;
        }
        int Lower(const std::vector<float>& lines, float v) const {
            int k = Guess(v), n = int(lines.size());
            const float* at = lines.data();
            while (k > 0 && at[k - 1] >= v) --k;
            while (k < n && at[k] < v) ++k;
            return k;
        }
    };
    // Each slice of a fine raster along one axis, and the one cell (column or row) it lies in,
    // well clear of the lines either side; a point in such a column and row is in that one cell
    // and touches no other, so one look tells whether it is in the ground.
    struct Clear {
        std::vector<int> cell;  // per slice: the cell, or -1 where a line is too near
        float from = 0, inv = 0;
        void Read(const std::vector<float>& lines, float slice);
        int At(float v) const {
            // v is on the grid, so the slice is never before the first.
            const size_t k = std::min(size_t((v - from) * inv), cell.size() - 1);
            return cell[k];
        }
    };
    // The column (row) span of a coordinate: the one cell holding it, or the two beside a line.
    static void Span(const std::vector<float>& lines, const Finder& f, float v, int& lo, int& hi);

    const eng::CompositeCollider2D* ground_;
    uint64_t builds_ = 0;
    bool read_ = false;
    eng::Vec2 at_;  // the body's position when the grid was refreshed
    std::vector<float> xs_, ys_;
    Finder xf_, yf_;
    std::vector<char> solid_;
    int nx_ = 0, ny_ = 0;
    std::vector<eng::Bounds2D> boxes_;  // the ground's rectangles, in the body's frame
    Clear xc_, yc_;
};

// The grids of the ground of one engine, registered by whoever writes ground.
class GroundGrids : public eng::EngineModule {
  public:
    // Whether plans walk the registered grids (the default); off, every ray goes to Box2D.
    static bool enabled;

    explicit GroundGrids(eng::Engine& e) : eng::EngineModule(e) {}
    // Registers the merged collider of a written screen's ground (again is harmless).
    void Register(const eng::CompositeCollider2D& ground);
    void Unregister(const eng::CompositeCollider2D& ground);
    // The grids of colliders on `layerMask` that stand for them now, refreshed, and the colliders
    // they answer for. The physics must be up to date (pending changes flushed) before.
    void Current(uint32_t layerMask, std::vector<const GroundGrid*>& grids,
                 std::vector<const eng::Collider*>& covered);
    size_t size() const { return grids_.size(); }
    // A number that changes whenever a grid is registered or goes; no two modules share one.
    uint64_t changeStamp() const { return stamp_; }

    void ComponentDestroyed(eng::Component* c) override;

  private:
    static uint64_t NextStamp();

    std::vector<std::unique_ptr<GroundGrid>> grids_;
    uint64_t stamp_ = NextStamp();
};

}  // namespace Lyren
