#include "engine/physics/Outline.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>

namespace eng {

// Sorted distinct coordinates, neighbours closer than `weld` merged into the first.
void OutlineBuilder::Axis(std::vector<float>& v, std::vector<float>& out, float weld) const {
    // Rectangles on a grid share most of their edges: with few distinct values, dropping the
    // repeats first leaves little to sort.
    constexpr size_t kFew = 48;
    size_t distinct = 0;
    for (size_t k = 0; k < v.size() && distinct <= kFew; ++k) {
        const float x = v[k];
        size_t d = 0;
        while (d < distinct && v[d] != x) ++d;
        if (d == distinct) v[distinct++] = x;
    }
    if (distinct <= kFew) v.resize(distinct);
    std::sort(v.begin(), v.end());
    out.clear();
    for (float x : v)
        if (out.empty() || x - out.back() > weld) out.push_back(x);
}

namespace {
int IndexOf(const std::vector<float>& axis, float x, float weld) {
    auto it = std::lower_bound(axis.begin(), axis.end(), x - weld);
    return int(it - axis.begin());
}

// The lowest n bits set, for n up to 64.
uint64_t Ones(int n) {
    return n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
}

bool Usable(const OutlineRect& r, float weld) {
    return r.xMax - r.xMin > weld && r.yMax - r.yMin > weld;
}
}  // namespace

void OutlineBuilder::Build(const std::vector<OutlineRect>& rects, float weld, Outline& out) {
    for (auto& loop : out.loops) {
        loop.clear();
        spare_.push_back(std::move(loop));
    }
    out.loops.clear();
    out.interior.clear();
    xv_.clear();
    yv_.clear();
    for (const auto& r : rects) {
        if (!Usable(r, weld)) continue;
        xv_.push_back(r.xMin);
        xv_.push_back(r.xMax);
        yv_.push_back(r.yMin);
        yv_.push_back(r.yMax);
    }
    if (xv_.empty()) return;
    if (!OnGrid(rects, weld)) {
        Axis(xv_, xs_, weld);
        Axis(yv_, ys_, weld);
        nx_ = int(xs_.size()) - 1;
        ny_ = int(ys_.size()) - 1;
        StartCover();
        for (const auto& r : rects) {
            if (!Usable(r, weld)) continue;
            int i0 = IndexOf(xs_, r.xMin, weld), i1 = IndexOf(xs_, r.xMax, weld);
            int j0 = IndexOf(ys_, r.yMin, weld), j1 = IndexOf(ys_, r.yMax, weld);
            Cover(i0, i1, j0, j1);
        }
    }
    Loops(out);
    Interior(out);
}

void OutlineBuilder::Cover(int i0, int i1, int j0, int j1) {
    if (i1 <= i0) return;
    if (!bits_) {
        for (int j = j0; j < j1; ++j)
            std::fill_n(cover_.begin() + (std::ptrdiff_t(j) * nx_ + i0), i1 - i0, 1);
        return;
    }
    const uint64_t across = Ones(i1 - i0) << i0, down = Ones(j1 - j0) << j0;
    for (int j = j0; j < j1; ++j) rows_[size_t(j)] |= across;
    for (int i = i0; i < i1; ++i) columns_[size_t(i)] |= down;
}

void OutlineBuilder::StartCover() {
    bits_ = nx_ <= kBits && ny_ <= kBits;
    if (!bits_) {
        cover_.assign(size_t(nx_) * size_t(ny_), 0);
        return;
    }
    rows_.assign(size_t(ny_), 0);
    columns_.assign(size_t(nx_), 0);
}

// Tile boxes sit on a grid of one cell size: each coordinate's column is then a division away,
// with nothing to sort or search. Any coordinate off the grid, or a grid far larger than the
// boxes it holds, leaves it to the general way.
bool OutlineBuilder::OnGrid(const std::vector<OutlineRect>& rects, float weld) {
    constexpr float kBig = std::numeric_limits<float>::max();
    float x0 = kBig, y0 = kBig, x1 = -kBig, y1 = -kBig, w = kBig, h = kBig;
    size_t n = 0;
    for (const auto& r : rects) {
        if (!Usable(r, weld)) continue;
        x0 = std::min(x0, r.xMin), y0 = std::min(y0, r.yMin);
        x1 = std::max(x1, r.xMax), y1 = std::max(y1, r.yMax);
        w = std::min(w, r.xMax - r.xMin), h = std::min(h, r.yMax - r.yMin);
        ++n;
    }
    if (!(w > 2 * weld && h > 2 * weld)) return false;
    const float cols = (x1 - x0) / w, rows = (y1 - y0) / h;
    if (!(cols * rows <= float(16 * n + 1024))) return false;
    nx_ = int(cols + 0.5f);
    ny_ = int(rows + 0.5f);
    // A grid line keeps the least of the values that fell on it, as the general way does.
    xs_.assign(size_t(nx_) + 1, kBig);
    ys_.assign(size_t(ny_) + 1, kBig);
    const float perW = 1 / w, perH = 1 / h;
    // Every coordinate is at least the origin, so adding a half and truncating rounds.
    auto index = [weld](float v, float origin, float step, float per, int count, int& k) {
        k = int((v - origin) * per + 0.5f);
        return k <= count && std::fabs(origin + float(k) * step - v) <= weld;
    };
    StartCover();
    for (const auto& r : rects) {
        if (!Usable(r, weld)) continue;
        int i0, i1, j0, j1;
        if (!index(r.xMin, x0, w, perW, nx_, i0) || !index(r.xMax, x0, w, perW, nx_, i1) ||
            !index(r.yMin, y0, h, perH, ny_, j0) || !index(r.yMax, y0, h, perH, ny_, j1))
            return false;
        xs_[size_t(i0)] = std::min(xs_[size_t(i0)], r.xMin);
        xs_[size_t(i1)] = std::min(xs_[size_t(i1)], r.xMax);
        ys_[size_t(j0)] = std::min(ys_[size_t(j0)], r.yMin);
        ys_[size_t(j1)] = std::min(ys_[size_t(j1)], r.yMax);
        Cover(i0, i1, j0, j1);
    }
    // Lines no box ends on lie inside runs of covered cells or between empty ones: no vertex
    // is ever taken from them.
    for (int k = 0; k <= nx_; ++k)
        if (xs_[size_t(k)] == kBig) xs_[size_t(k)] = x0 + float(k) * w;
    for (int k = 0; k <= ny_; ++k)
        if (ys_[size_t(k)] == kBig) ys_[size_t(k)] = y0 + float(k) * h;
    return true;
}

// Directed boundary edges of the covered cells, solid on the left. A vertex has at most two
// leaving edges (where two cells meet at a corner only).
void OutlineBuilder::AddEdge(int i0, int j0, int i1, int j1) {
    const int stride = nx_ + 1;
    const int from = j0 * stride + i0, e = int(edges_.size());
    int* slot = &outgoing_[size_t(from) * 2];
    slot[slot[0] < 0 ? 0 : 1] = e;
    edges_.push_back({from, j1 * stride + i1, (i1 > i0) - (i1 < i0), (j1 > j0) - (j1 < j0), false});
}

// Each grid line is walked once and every stretch of it between a covered and an empty cell
// becomes one edge, so a straight side is one edge however many cells it runs along.
void OutlineBuilder::EdgesFromCells() {
    auto add = [this](int i0, int j0, int i1, int j1) { AddEdge(i0, j0, i1, j1); };
    for (int j = 0; j <= ny_; ++j)
        for (int i = 0; i < nx_;) {
            const bool below = Covered(i, j - 1), above = Covered(i, j);
            if (below == above) {
                ++i;
                continue;
            }
            const int i0 = i;
            while (i < nx_ && Covered(i, j - 1) == below && Covered(i, j) == above) ++i;
            if (above)
                add(i0, j, i, j);  // along the bottom of cells: rightwards
            else
                add(i, j, i0, j);  // along the top of cells: leftwards
        }
    for (int i = 0; i <= nx_; ++i)
        for (int j = 0; j < ny_;) {
            const bool left = Covered(i - 1, j), right = Covered(i, j);
            if (left == right) {
                ++j;
                continue;
            }
            const int j0 = j;
            while (j < ny_ && Covered(i - 1, j) == left && Covered(i, j) == right) ++j;
            if (left)
                add(i, j0, i, j);  // the right side of cells: upwards
            else
                add(i, j, i, j0);  // the left side of cells: downwards
        }
}

// The same edges in the same order, from the bits: on each line the cells covered on one side
// only, cut into runs of one kind.
void OutlineBuilder::EdgesFromBits() {
    // Grid line k runs between bit set k - 1 and bit set k (none beyond either end).
    auto line = [](const std::vector<uint64_t>& sets, int k, auto emit) {
        const uint64_t before = k > 0 ? sets[size_t(k - 1)] : 0;
        const uint64_t after = k < int(sets.size()) ? sets[size_t(k)] : 0;
        const uint64_t afterOnly = after & ~before, beforeOnly = before & ~after;
        for (uint64_t m = afterOnly | beforeOnly; m;) {
            const int k0 = std::countr_zero(m);
            const uint64_t kind = (afterOnly >> k0) & 1 ? afterOnly : beforeOnly;
            const int len = std::countr_one(kind >> k0);
            emit(k0, k0 + len, kind == afterOnly);
            m &= ~(Ones(len) << k0);
        }
    };
    for (int j = 0; j <= ny_; ++j)
        line(rows_, j, [&](int i0, int i1, bool coveredAbove) {
            if (coveredAbove)
                AddEdge(i0, j, i1, j);  // along the bottom of cells: rightwards
            else
                AddEdge(i1, j, i0, j);  // along the top of cells: leftwards
        });
    for (int i = 0; i <= nx_; ++i)
        line(columns_, i, [&](int j0, int j1, bool coveredRight) {
            if (coveredRight)
                AddEdge(i, j1, i, j0);  // the left side of cells: downwards
            else
                AddEdge(i, j0, i, j1);  // the right side of cells: upwards
        });
}

void OutlineBuilder::Loops(Outline& out) {
    const int stride = nx_ + 1;
    edges_.clear();
    outgoing_.assign(size_t(stride) * size_t(ny_ + 1) * 2, -1);
    if (bits_)
        EdgesFromBits();
    else
        EdgesFromCells();

    // Where two loops touch at a corner, turning left first keeps them apart, so every loop
    // is simple. The choice depends on the incoming edge only and pairs edges one to one, so
    // a walk can only end back at its first edge.
    auto next = [&](const Edge& in) -> int {
        int best = -1, bestRank = 9;
        const int* slot = &outgoing_[size_t(in.to) * 2];
        for (int k = 0; k < 2 && slot[k] >= 0; ++k) {
            const Edge& e = edges_[size_t(slot[k])];
            int cross = in.dx * e.dy - in.dy * e.dx, dot = in.dx * e.dx + in.dy * e.dy;
            int rank = cross > 0 ? 0 : (dot > 0 ? 1 : 2);
            if (rank < bestRank) bestRank = rank, best = slot[k];
        }
        return best;
    };
    for (size_t s = 0; s < edges_.size(); ++s) {
        if (edges_[s].used) continue;
        loopEdges_.clear();
        for (int e = int(s); e >= 0 && !edges_[size_t(e)].used; e = next(edges_[size_t(e)])) {
            edges_[size_t(e)].used = true;
            loopEdges_.push_back(e);
        }
        std::vector<Vec2> loop;
        if (!spare_.empty()) {
            loop = std::move(spare_.back());
            spare_.pop_back();
        }
        size_t n = loopEdges_.size();
        for (size_t k = 0; k < n; ++k) {
            const Edge& prev = edges_[size_t(loopEdges_[(k + n - 1) % n])];
            const Edge& cur = edges_[size_t(loopEdges_[k])];
            if (prev.dx == cur.dx && prev.dy == cur.dy) continue;  // straight on
            loop.push_back({xs_[size_t(cur.from % stride)], ys_[size_t(cur.from / stride)]});
        }
        if (loop.size() >= 3) {
            out.loops.push_back(std::move(loop));
        } else {
            loop.clear();
            spare_.push_back(std::move(loop));
        }
    }
}

template <class F>
void OutlineBuilder::RowRuns(int j, F f) const {
    if (bits_) {
        for (uint64_t m = rows_[size_t(j)]; m;) {
            const int i0 = std::countr_zero(m), len = std::countr_one(m >> i0);
            f(i0, i0 + len);
            m &= ~(Ones(len) << i0);
        }
        return;
    }
    for (int i = 0; i < nx_;) {
        if (!Covered(i, j)) {
            ++i;
            continue;
        }
        const int i0 = i;
        while (i < nx_ && Covered(i, j)) ++i;
        f(i0, i);
    }
}

// Runs of each row, stacked while the row below ended in the same run.
void OutlineBuilder::Interior(Outline& out) {
    open_.clear();
    for (int j = 0; j < ny_; ++j) {
        now_.clear();
        size_t o = 0;  // runs of a row come left to right, so the open ones are met in order
        RowRuns(j, [&](int i0, int i) {
            while (o < open_.size() && open_[o].i0 < i0) ++o;
            if (o < open_.size() && open_[o].i0 == i0 && open_[o].i1 == i) {
                out.interior[size_t(open_[o].interior)].yMax = ys_[size_t(j + 1)];
                now_.push_back({i0, i, open_[o].interior});
            } else {
                now_.push_back({i0, i, int(out.interior.size())});
                out.interior.push_back(
                    {xs_[size_t(i0)], ys_[size_t(j)], xs_[size_t(i)], ys_[size_t(j + 1)]});
            }
        });
        std::swap(open_, now_);
    }
}

Outline BuildOutline(const std::vector<OutlineRect>& rects, float weld) {
    OutlineBuilder b;
    Outline o;
    b.Build(rects, weld, o);
    return o;
}

}  // namespace eng
