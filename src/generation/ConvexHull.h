// Gift wrapping round a set of points, clockwise from the leftmost. Points that lie on a hull
// edge are kept, gathered in one list that each wrap appends; the first input point, when it is
// the current hull point, starts its wrap as the candidate and so can be listed twice.
#pragma once

#include <deque>
#include <vector>

#include "engine/Math.h"
#include "generation/Trajectory.h"

namespace Lyren {

class ConvexHull {
  public:
    static std::vector<eng::Vec2> ComputeHull(const std::vector<eng::Vec2>& points);
    // The same on the paths' pull points; the paths themselves are handed back.
    static std::vector<const Trajectory*> ComputeHullTrajectories(
        const std::deque<Trajectory>& paths);
};

}  // namespace Lyren
