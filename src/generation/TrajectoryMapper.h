// The path planner every flight goes through. It samples the free ballistic flight, bounces it
// off the level's walls (colliders tagged "LevelCollider" on the "Collider" layer) with a
// friction-and-restitution impulse and marks whether it reaches a contact on the "Solution" layer.
// It never steps the physics: it casts two rays between consecutive precomputed points, and
// skips those that meet no box of the layer's shapes (most of a flight crosses open air).
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "generation/Flier.h"
#include "generation/Trajectory.h"

namespace eng {
class Collider;
class Object;
}  // namespace eng

namespace Lyren {

class TrajectoryMapper : public eng::Component {
  public:
    static constexpr float kSampleStep = 0.02f;    // seconds between planned points
    static constexpr float kBounceNudge = 0.001f;  // a bounce restarts this far off the wall
    static constexpr const char* kWallTag = "LevelCollider";
    static constexpr const char* kWallLayer = "Collider";
    static constexpr const char* kContactLayer = "Solution";

    // Plans `iterations` points from `pos` at `vel`, bouncing up to `bounces` times as `flier`
    // would. `target`, when set, is the object of the only contact that counts as reached.
    static Trajectory ComputeTrajectory(eng::Vec2 pos, const Flier& flier, eng::Vec2 vel,
                                        int iterations, Trajectory trajectory, int bounces,
                                        const eng::Object* target);
    // One leg; on the first call (remaining equals total) `trajectory` is replaced by a new path,
    // later legs append to it.
    static Trajectory& ComputeTrajectory(eng::Vec2 pos, const Flier& flier,
                                         const eng::Object* target, eng::Vec2 vel, int iterations,
                                         Trajectory& trajectory, int remainingBounces,
                                         int totalBounces);
    // The velocity after a bounce off a surface with `normal`.
    static eng::Vec2 SolveContact(eng::Vec2 velocity, float mass, float friction, float bounciness,
                                  eng::Vec2 normal);
    // The first "Solution" collider on the segment, or null; whose contact it is, is for the
    // caller to say.
    static eng::Collider* CheckForCollisions(eng::Vec2 posA, eng::Vec2 posB);
    // Whether any "Collider" collider lies on the segment.
    static bool CheckForWalls(eng::Vec2 posA, eng::Vec2 posB);
};

}  // namespace Lyren
