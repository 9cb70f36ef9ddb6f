#include "engine/physics/Outline.h"

#include <algorithm>
#include <map>

namespace eng {
namespace {

// Sorted distinct coordinates, neighbours closer than `weld` merged into the first.
std::vector<float> Axis(std::vector<float> v, float weld) {
    std::sort(v.begin(), v.end());
    std::vector<float> out;
    for (float x : v)
        if (out.empty() || x - out.back() > weld) out.push_back(x);
    return out;
}

int IndexOf(const std::vector<float>& axis, float x, float weld) {
    auto it = std::lower_bound(axis.begin(), axis.end(), x - weld);
    return int(it - axis.begin());
}

struct Edge {
    int from, to;  // vertex ids
    int dx, dy;    // unit grid direction
    bool used = false;
};

}  // namespace

Outline BuildOutline(const std::vector<OutlineRect>& rects, float weld) {
    Outline result;
    std::vector<float> xv, yv;
    for (const auto& r : rects) {
        if (!(r.xMax - r.xMin > weld) || !(r.yMax - r.yMin > weld)) continue;
        xv.push_back(r.xMin);
        xv.push_back(r.xMax);
        yv.push_back(r.yMin);
        yv.push_back(r.yMax);
    }
    if (xv.empty()) return result;
    std::vector<float> xs = Axis(xv, weld), ys = Axis(yv, weld);
    const int nx = int(xs.size()) - 1, ny = int(ys.size()) - 1;
    std::vector<char> cover(size_t(nx) * size_t(ny), 0);
    auto covered = [&](int i, int j) {
        return i >= 0 && j >= 0 && i < nx && j < ny && cover[size_t(j) * nx + i];
    };
    for (const auto& r : rects) {
        if (!(r.xMax - r.xMin > weld) || !(r.yMax - r.yMin > weld)) continue;
        int i0 = IndexOf(xs, r.xMin, weld), i1 = IndexOf(xs, r.xMax, weld);
        int j0 = IndexOf(ys, r.yMin, weld), j1 = IndexOf(ys, r.yMax, weld);
        for (int j = j0; j < j1; ++j)
            for (int i = i0; i < i1; ++i) cover[size_t(j) * nx + i] = 1;
    }

    // Directed boundary edges of the covered cells, solid on the left.
    const int stride = nx + 1;
    auto vid = [&](int i, int j) { return j * stride + i; };
    std::vector<Edge> edges;
    std::multimap<int, int> outgoing;
    auto add = [&](int i0, int j0, int i1, int j1) {
        outgoing.emplace(vid(i0, j0), int(edges.size()));
        edges.push_back({vid(i0, j0), vid(i1, j1), i1 - i0, j1 - j0});
    };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            if (!covered(i, j)) continue;
            if (!covered(i, j - 1)) add(i, j, i + 1, j);
            if (!covered(i + 1, j)) add(i + 1, j, i + 1, j + 1);
            if (!covered(i, j + 1)) add(i + 1, j + 1, i, j + 1);
            if (!covered(i - 1, j)) add(i, j + 1, i, j);
        }

    // Where two loops touch at a corner, turning left first keeps them apart, so every loop
    // is simple. The choice depends on the incoming edge only and pairs edges one to one, so
    // a walk can only end back at its first edge.
    auto next = [&](const Edge& in) -> int {
        int best = -1, bestRank = 9;
        auto [lo, hi] = outgoing.equal_range(in.to);
        for (auto it = lo; it != hi; ++it) {
            const Edge& e = edges[it->second];
            int cross = in.dx * e.dy - in.dy * e.dx, dot = in.dx * e.dx + in.dy * e.dy;
            int rank = cross > 0 ? 0 : (dot > 0 ? 1 : 2);
            if (rank < bestRank) bestRank = rank, best = it->second;
        }
        return best;
    };
    for (size_t s = 0; s < edges.size(); ++s) {
        if (edges[s].used) continue;
        std::vector<int> loopEdges;
        for (int e = int(s); e >= 0 && !edges[e].used; e = next(edges[e])) {
            edges[e].used = true;
            loopEdges.push_back(e);
        }
        std::vector<Vec2> loop;
        size_t n = loopEdges.size();
        for (size_t k = 0; k < n; ++k) {
            const Edge& prev = edges[loopEdges[(k + n - 1) % n]];
            const Edge& cur = edges[loopEdges[k]];
            if (prev.dx == cur.dx && prev.dy == cur.dy) continue;  // straight on
            loop.push_back({xs[cur.from % stride], ys[cur.from / stride]});
        }
        if (loop.size() >= 3) result.loops.push_back(std::move(loop));
    }

    // Interior: runs of each row, stacked while the row above has the same run.
    std::map<std::pair<int, int>, int> open;  // run -> index in interior
    for (int j = 0; j < ny; ++j) {
        std::map<std::pair<int, int>, int> now;
        for (int i = 0; i < nx;) {
            if (!covered(i, j)) {
                ++i;
                continue;
            }
            int i0 = i;
            while (i < nx && covered(i, j)) ++i;
            auto key = std::make_pair(i0, i);
            auto it = open.find(key);
            if (it != open.end()) {
                result.interior[it->second].yMax = ys[j + 1];
                now[key] = it->second;
            } else {
                now[key] = int(result.interior.size());
                result.interior.push_back({xs[i0], ys[j], xs[i], ys[j + 1]});
            }
        }
        open = std::move(now);
    }
    return result;
}

}  // namespace eng
