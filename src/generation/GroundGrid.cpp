/*
 * Cuts the ground into cells along the edges of its rectangles, then answers point and ray
 * questions by looking cells up. GroundGrids holds one grid per registered collider, and its
 * Current refreshes those on the wanted layers and leaves out the ones that cannot answer. Refresh
 * rebuilds the lines, cells and lookup tables through Read when the collider's build count has
 * moved, and takes the body's position afresh. Queries subtract that position and work in the
 * body's frame, so a grid must have been refreshed successfully before it is asked.
 */
#include "generation/GroundGrid.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/physics/CompositeCollider2D.h"

namespace Lyren {

bool GroundGrids::enabled = true;

namespace {

// Equality is exact, so two rectangles share a line only when their edges are the same float;
// edges that differ by rounding leave a very thin cell between them.
void Distinct(std::vector<float>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// Exact only for a value that is itself a line, as rectangle edges are once Read has collected
// them.
int Index(const std::vector<float>& lines, float v) {
    return int(std::lower_bound(lines.begin(), lines.end(), v) - lines.begin());
}

}  // namespace

void GroundGrid::Read() {
    const std::vector<eng::OutlineRect>& rects = ground_->insideRects();
    xs_.clear();
    ys_.clear();
    boxes_.clear();
    for (const eng::OutlineRect& r : rects) {
        boxes_.push_back({{r.xMin, r.yMin}, {r.xMax, r.yMax}});
        xs_.push_back(r.xMin);
        xs_.push_back(r.xMax);
        ys_.push_back(r.yMin);
        ys_.push_back(r.yMax);
    }
    Distinct(xs_);
    Distinct(ys_);
    // The tables are built from the sorted, distinct lines, so this has to follow both Distinct
    // calls.
    xf_.Read(xs_);
    yf_.Read(ys_);
    nx_ = std::max(0, int(xs_.size()) - 1);
    ny_ = std::max(0, int(ys_.size()) - 1);
    // One cell fewer than lines each way; with no rectangles both counts are zero and the queries
    // stop early on that.
    solid_.assign(size_t(nx_) * size_t(ny_), 0);
    for (const eng::OutlineRect& r : rects) {
        int i0 = Index(xs_, r.xMin), i1 = Index(xs_, r.xMax);
        int j0 = Index(ys_, r.yMin), j1 = Index(ys_, r.yMax);
        for (int j = j0; j < j1; ++j)
            for (int i = i0; i < i1; ++i) solid_[size_t(j) * size_t(nx_) + size_t(i)] = 1;
    }
    // Slices a sixteenth of the narrowest cell: only points that near a line ask the lines.
    float gap = xs_.empty() ? 0 : xs_.back() - xs_.front();
    for (const std::vector<float>* lines : {&xs_, &ys_})
        for (size_t k = 1; k < lines->size(); ++k)
            gap = std::min(gap, (*lines)[k] - (*lines)[k - 1]);
    xc_.Read(xs_, gap / 16);
    yc_.Read(ys_, gap / 16);
    // Refresh compares this count with the collider's to tell whether the cells are stale.
    builds_ = ground_->builds();
    read_ = true;
}

void GroundGrid::Clear::Read(const std::vector<float>& lines, float slice) {
    cell.clear();
    from = inv = 0;
    if (lines.size() < 2) return;
    const float extent = lines.back() - lines.front();
    // At most a few thousand slices however wide the ground.
    slice = std::max({slice, extent / 4096, 1e-4f});
    from = lines.front();
    inv = 1 / slice;
    // Far wider than any rounding in finding a coordinate's slice.
    const float margin = 1e-5f * (1 + std::fabs(from) + extent);
    // The extra slice takes a coordinate on the last line, whose quotient can equal the whole
    // count.
    const size_t slices = size_t(extent * inv) + 1;
    cell.resize(slices);
    size_t i = 0;  // the last line at or before the slice's start
    for (size_t k = 0; k < slices; ++k) {
        const float lo = from + float(k) * slice - margin, hi = lo + slice + 2 * margin;
        while (i + 1 < lines.size() && lines[i + 1] <= lo) ++i;
        const bool clear = lines[i] < lo && i + 1 < lines.size() && lines[i + 1] > hi;
        cell[k] = clear ? int(i) : -1;
    }
}

bool GroundGrid::Refresh() {
    if (!ground_->isActiveAndEnabled() || !ground_->allMerged()) return false;
    const b2Body* b = ground_->shapeBody();
    if (!b || !b->IsEnabled()) return false;
    const b2Transform& xf = b->GetTransform();
    // Box2D carries a ray into an unturned body's frame by a subtraction alone; so does the grid.
    if (xf.q.s != 0 || xf.q.c != 1) return false;
    // A body that only moved keeps its cells, since they are in its own frame; just the position
    // below is taken again.
    if (!read_ || builds_ != ground_->builds()) Read();
    at_ = {xf.p.x, xf.p.y};
    return true;
}

void GroundGrid::Finder::Read(const std::vector<float>& lines) {
    hint.clear();
    from = inv = 0;
    if (lines.size() < 2) return;
    // A few slices a line, so a coordinate is a step or two from its place.
    const size_t slices = lines.size() * 4;
    from = lines.front();
    inv = float(double(slices) / (double(lines.back()) - double(from)));
    hint.resize(slices);
    for (size_t b = 0; b < slices; ++b) {
        float start = from + float(b) / inv;
        // Rounding may put an entry a line off, which does no harm: Upper and Lower step both ways
        // from it to the exact place.
        hint[b] = int(std::upper_bound(lines.begin(), lines.end(), start) - lines.begin());
    }
}

void GroundGrid::Span(const std::vector<float>& lines, const Finder& f, float v, int& lo, int& hi) {
    int k = f.Upper(lines, v);
    hi = k - 1;
    lo = (k > 0 && lines[size_t(k - 1)] == v) ? k - 2 : k - 1;
}

bool GroundGrid::Touches(int i0, int i1, int j0, int j1) const {
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i)
            if (Solid(i, j)) return true;
    return false;
}

bool GroundGrid::Contains(eng::Vec2 world) const {
    if (nx_ == 0 || ny_ == 0) return false;
    float x = world.x - at_.x, y = world.y - at_.y;
    // This has to come before the slice lookup, which turns the offset into an unsigned index and
    // needs it not to be negative.
    if (x < xs_.front() || x > xs_.back() || y < ys_.front() || y > ys_.back()) return false;
    // Both axes must be clear of lines; otherwise the point may touch up to four cells and the
    // spans below decide.
    if (const int i = xc_.At(x), j = yc_.At(y); i >= 0 && j >= 0) return Solid(i, j);
    int i0, i1, j0, j1;
    Span(xs_, xf_, x, i0, i1);
    Span(ys_, yf_, y, j0, j1);
    return Touches(i0, i1, j0, j1);
}

eng::Bounds2D GroundGrid::bounds() const {
    // Without cells the box has no size and sits at the body's position.
    if (nx_ == 0 || ny_ == 0) return {at_, at_};
    return {{xs_.front() + at_.x, ys_.front() + at_.y}, {xs_.back() + at_.x, ys_.back() + at_.y}};
}

void GroundGrid::AddBoxes(std::vector<eng::Bounds2D>& out, float margin) const {
    for (const eng::Bounds2D& b : boxes_)
        out.push_back({{b.lowerBound.x + at_.x - margin, b.lowerBound.y + at_.y - margin},
                       {b.upperBound.x + at_.x + margin, b.upperBound.y + at_.y + margin}});
}

// The segment's crossings of the column and row lines, nearest first: between two crossings it
// lies inside one cell, which is open air, so the first crossing that touches a ground cell is
// where it meets the ground.
eng::RaycastHit2D GroundGrid::Cast(eng::Vec2 origin, eng::Vec2 dir, float len) const {
    // The walk below looks only at line crossings, so a start already in the ground has to be
    // caught here.
    if (Contains(origin))
        return {const_cast<eng::CompositeCollider2D*>(ground_), origin, -dir, 0, 0};
    return CastFromOutside(origin, dir, len);
}

eng::RaycastHit2D GroundGrid::CastFromOutside(eng::Vec2 origin, eng::Vec2 dir, float len) const {
    auto* collider = const_cast<eng::CompositeCollider2D*>(ground_);
    // Written as a negation so that a length that is not a number also gives no hit.
    if (nx_ == 0 || ny_ == 0 || !(len > 0)) return {};
    // The ray's ends as Box2D takes them, in the body's frame.
    const float p1x = origin.x - at_.x, p1y = origin.y - at_.y;
    const float p2x = (origin.x + dir.x * len) - at_.x, p2y = (origin.y + dir.y * len) - at_.y;
    const float dx = p2x - p1x, dy = p2y - p1y;

    // Column lines crossed, in the order met: index i, stepping si.
    int i = 0, si = 0, iEnd = 0;
    if (dx > 0) {
        i = xf_.Upper(xs_, p1x);
        iEnd = xf_.Upper(xs_, p2x);
        si = 1;
    } else if (dx < 0) {
        i = xf_.Lower(xs_, p1x) - 1;
        iEnd = xf_.Lower(xs_, p2x) - 1;
        si = -1;
    }
    int j = 0, sj = 0, jEnd = 0;
    if (dy > 0) {
        j = yf_.Upper(ys_, p1y);
        jEnd = yf_.Upper(ys_, p2y);
        sj = 1;
    } else if (dy < 0) {
        j = yf_.Lower(ys_, p1y) - 1;
        jEnd = yf_.Lower(ys_, p2y) - 1;
        sj = -1;
    }
    // Crossings are fractions of the ray from 0 to 1, so a value above 1 marks an axis with none
    // left and lets the loop end.
    constexpr float kNever = 2;
    auto tx = [&] { return si != 0 && i != iEnd ? (xs_[size_t(i)] - p1x) / dx : kNever; };
    auto ty = [&] { return sj != 0 && j != jEnd ? (ys_[size_t(j)] - p1y) / dy : kNever; };
    float t1 = tx(), t2 = ty();
    while (t1 <= 1 || t2 <= 1) {
        float t;
        eng::Vec2 normal;
        bool touches;
        // On a tie, as when a diagonal ray meets a corner, the column line goes first and the
        // normal is horizontal.
        if (t1 <= t2) {
            t = t1;
            int j0, j1;
            Span(ys_, yf_, p1y + t * dy, j0, j1);
            // Column line i lies between columns i - 1 and i, so both are tested, with two rows
            // when the crossing falls on a row line too.
            touches = Touches(i - 1, i, j0, j1);
            normal = {-float(si), 0};
            i += si;
            t1 = tx();
        } else {
            t = t2;
            int i0, i1;
            Span(xs_, xf_, p1x + t * dx, i0, i1);
            touches = Touches(i0, i1, j - 1, j);
            normal = {0, -float(sj)};
            j += sj;
            t2 = ty();
        }
        if (touches) {
            float d = t * len;
            return {collider, origin + dir * d, normal, d, t};
        }
    }
    return {};
}

uint64_t GroundGrids::NextStamp() {
    // Shared by all modules and atomic, so modules on different threads still draw different
    // numbers.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

void GroundGrids::Register(const eng::CompositeCollider2D& ground) {
    // A collider already held returns before the stamp changes, so registering it again doesn't
    // look like a change.
    for (const auto& g : grids_)
        if (&g->ground() == &ground) return;
    grids_.push_back(std::make_unique<GroundGrid>(ground));
    stamp_ = NextStamp();
}

void GroundGrids::Unregister(const eng::CompositeCollider2D& ground) {
    if (std::erase_if(grids_, [&](const auto& g) { return &g->ground() == &ground; }))
        stamp_ = NextStamp();
}

// The grid keeps only a bare pointer to its collider, so it has to go when the collider does.
// Other components match nothing and leave the stamp alone.
void GroundGrids::ComponentDestroyed(eng::Component* c) {
    if (std::erase_if(grids_, [&](const auto& g) {
            return static_cast<const eng::Component*>(&g->ground()) == c;
        }))
        stamp_ = NextStamp();
}

void GroundGrids::Current(uint32_t layerMask, std::vector<const GroundGrid*>& grids,
                          std::vector<const eng::Collider*>& covered) {
    grids.clear();
    covered.clear();
    for (const auto& g : grids_) {
        // The layer is tested first, so grids off the mask are not refreshed. A grid that fails
        // Refresh enters neither list, which keeps the two lists in step, index for index.
        if (!(g->ground().builtLayerBit() & layerMask) || !g->Refresh()) continue;
        grids.push_back(g.get());
        covered.push_back(&g->ground());
    }
}

}  // namespace Lyren
