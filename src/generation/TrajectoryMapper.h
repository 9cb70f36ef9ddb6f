// The path planner every flight goes through. It samples the free ballistic flight, bounces it
// off the level's walls (colliders tagged "LevelCollider" on the "Collider" layer) with a
// friction-and-restitution impulse and marks whether it reaches a contact on the "Solution" layer.
// It never steps the physics: it casts two rays between consecutive precomputed points, and
// skips those that meet no box of the layer's shapes (most of a flight crosses open air).
//
// As a scene component it is the jump search: a few launches a frame from the jumper's resting
// point, each planned as above, the ones that reach the target filed by the walls they bounced
// off. Frame f tries one speed, the fraction (7 f mod N) / N of the way from the fastest launch to
// the slowest, in `testsPerFrame` directions evenly round the circle from straight up.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "generation/Flier.h"
#include "generation/SearchedSolution.h"
#include "generation/Trajectory.h"

namespace eng {
class Collider;
class Object;
}  // namespace eng

namespace Lyren {

class Jumper;

// The search's groups, keyed by the walls' identifiers, in the order they were made.
class SolutionGroups {
  public:
    SearchedSolution* Find(const std::string& key);
    SearchedSolution& Insert(std::string key, SearchedSolution group);
    size_t size() const { return groups_.size(); }
    bool empty() const { return groups_.empty(); }
    SearchedSolution& front() { return *groups_.front().second; }
    auto begin() { return groups_.begin(); }
    auto end() { return groups_.end(); }

  private:
    std::vector<std::pair<std::string, std::unique_ptr<SearchedSolution>>> groups_;
};

class TrajectoryMapper : public eng::Component {
  public:
    static constexpr float kSampleStep = 0.02f;    // seconds between planned points
    static constexpr float kBounceNudge = 0.001f;  // a bounce restarts this far off the wall
    static constexpr const char* kWallTag = "LevelCollider";
    static constexpr const char* kWallLayer = "Collider";
    static constexpr const char* kContactLayer = "Solution";
    static constexpr int kSearchPoints = 50;  // points of a searched path

    // The search (scene values first).
    int testsPerFrame = 48;
    int totalAllowedFrames = 10;
    const Jumper* archer = nullptr;
    const eng::Object* target = nullptr;  // the target contact's object; none means any contact
    int allowedBounces = 3;
    int currentFrame = 0;
    std::unique_ptr<SolutionGroups> solutions;  // none before the first Setup
    eng::Vec2 basePosition;
    std::vector<eng::Rgba> colours;

    eng::Vec2 targetPos() const;
    bool finished() const { return currentFrame >= totalAllowedFrames; }

    void Setup();
    void SearchTarget(const eng::Object* c);
    void Search();
    int TestRadial(int testCount, float speed);
    void SaveTrajectory(Trajectory t);
    void PlotSolutions();
    // The group made first, or null; groups are not ranked.
    SearchedSolution* GetRandomSolution();
    // The speed search frame `frame` tries.
    float SpeedOfFrame(int frame) const;
    // The velocity launch `i` of `testCount` at `speed` is tried with.
    static eng::Vec2 RadialLaunch(int i, int testCount, float speed);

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
