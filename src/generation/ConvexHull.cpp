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
        // From the current point back to the candidate and to each point: q - cur is the negated
        // cur - q exactly, so its squared length is the same.
        const eng::Vec2 at = pts[cur];
        size_t cand = 0;
        eng::Vec2 toCand = at - pts[cand];
        for (size_t q = 1; q < pts.size(); ++q) {
            const eng::Vec2 toQ = at - pts[q];
            const float far = toQ.SqrMagnitude();
            if (far < kSame) continue;
            float cross = Cross(toCand, toQ);
            if (cross > 0) {
                cand = q;
                toCand = toQ;
                collinear.clear();
            } else if (cross == 0) {
                if (toCand.SqrMagnitude() < far) {
                    collinear.push_back(cand);
                    cand = q;
                    toCand = toQ;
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
