#include "generation/ConvexHull.h"

#include <cstddef>

namespace Lyren {

namespace {

constexpr float kSame = 1e-10f;  // squared distance below which two points coincide

float Cross(eng::Vec2 a, eng::Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// The wrap over indices into `pts`; `isStart(i)` says whether a candidate closes the hull.
template <class IsStart>
std::vector<size_t> Wrap(const std::vector<eng::Vec2>& pts, IsStart isStart) {
    std::vector<size_t> hull;
    if (pts.empty()) return hull;
    size_t start = 0;
    for (size_t i = 1; i < pts.size(); ++i)
        if (pts[i].x < pts[start].x) start = i;
    hull.push_back(start);
    std::vector<size_t> collinear;
    size_t cur = start;
    // Every wrap adds a hull point, so more wraps than points only go round again: a hull
    // made of rounding noise stops there instead of circling for ever.
    for (size_t wraps = 0; wraps <= pts.size(); ++wraps) {
        size_t cand = 0;
        for (size_t q = 1; q < pts.size(); ++q) {
            if ((pts[q] - pts[cur]).SqrMagnitude() < kSame) continue;
            float cross = Cross(pts[cur] - pts[cand], pts[cur] - pts[q]);
            if (cross > 0) {
                cand = q;
                collinear.clear();
            } else if (cross == 0) {
                if ((pts[cand] - pts[cur]).SqrMagnitude() < (pts[q] - pts[cur]).SqrMagnitude()) {
                    collinear.push_back(cand);
                    cand = q;
                } else {
                    collinear.push_back(q);
                }
            }
        }
        hull.insert(hull.end(), collinear.begin(), collinear.end());
        if (isStart(cand, start)) break;
        hull.push_back(cand);
        cur = cand;
    }
    return hull;
}

}  // namespace

std::vector<eng::Vec2> ConvexHull::ComputeHull(const std::vector<eng::Vec2>& points) {
    std::vector<eng::Vec2> hull;
    for (size_t i : Wrap(points, [&](size_t c, size_t s) {
             return (points[c] - points[s]).SqrMagnitude() < kSame;
         }))
        hull.push_back(points[i]);
    return hull;
}

std::vector<const Trajectory*> ConvexHull::ComputeHullTrajectories(
    const std::deque<Trajectory>& paths) {
    std::vector<eng::Vec2> pulls;
    pulls.reserve(paths.size());
    for (const Trajectory& t : paths) pulls.push_back(t.pullPoint);
    std::vector<const Trajectory*> hull;
    for (size_t i : Wrap(pulls, [](size_t c, size_t s) { return c == s; }))
        hull.push_back(&paths[i]);
    return hull;
}

}  // namespace Lyren
