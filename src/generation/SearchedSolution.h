// One group of the jump search's successful paths: those that bounced off the same walls in the
// same order. Its paths keep their places (a deque), so the hull and the two extreme paths can
// point at them.
#pragma once

#include <deque>
#include <vector>

#include "engine/Math.h"
#include "generation/Trajectory.h"

namespace eng {
class Collider;
}

namespace Lyren {

class TrajectoryMapper;

class SearchedSolution {
  public:
    std::vector<eng::Collider*> colliders;  // the walls of the group's first path
    std::deque<Trajectory> trajectories;    // in the order found
    std::vector<const Trajectory*> hullTrajectories;
    const Trajectory* smallest = nullptr;  // the two hull paths ending farthest apart in angle,
    const Trajectory* largest = nullptr;   // seen from the target
    const TrajectoryMapper* tm = nullptr;

    SearchedSolution(const TrajectoryMapper* tm_, std::vector<eng::Collider*> colliders_,
                     Trajectory t);

    // Appends `t` with its pull point.
    void Add(Trajectory t);
    // The drag offset that launches `t`, pointing away from its launch direction.
    eng::Vec2 GetPullPoint(const Trajectory& t) const;
    void CalculateHull(const TrajectoryMapper& tm);
    // The same, unless the hull already stands for these paths and this target: a search
    // re-hulls only the groups its frame added to.
    void UpdateHull(const TrajectoryMapper& tm);

  private:
    size_t hulledPaths_ = 0;  // how many paths the hull was worked out over, 0 for none
    eng::Vec2 hulledTarget_;
};

}  // namespace Lyren
