/*
 * Turns each launch velocity into the drag that produces it, stores the path, and picks from a
 * group's hull the two paths ending widest apart around the target. The search adds paths during a
 * frame and calls UpdateHull afterwards, which skips unchanged groups; CalculateHull always
 * recomputes.
 */
#include "generation/SearchedSolution.h"

#include <algorithm>
#include <cmath>

#include "generation/ConvexHull.h"
#include "generation/Jumper.h"
#include "generation/TrajectoryMapper.h"

namespace Lyren {

namespace {

// The angle between two vectors in degrees; 0 when either has no length.
float Angle(eng::Vec2 u, eng::Vec2 w) {
    float denom = std::sqrt(u.SqrMagnitude() * w.SqrMagnitude());
    if (denom < 1e-15f) return 0;
    // Rounding can carry the cosine just past 1, where acos would give NaN.
    float c = std::clamp(eng::Vec2::Dot(u, w) / denom, -1.f, 1.f);
    return std::acos(c) * 57.29578f;
}

}  // namespace

SearchedSolution::SearchedSolution(const TrajectoryMapper* tm_,
                                   std::vector<eng::Collider*> colliders_, Trajectory t)
    : colliders(std::move(colliders_)), tm(tm_) {
    Add(std::move(t));
}

void SearchedSolution::Add(Trajectory t) {
    t.pullPoint = GetPullPoint(t);
    trajectories.push_back(std::move(t));
}

eng::Vec2 SearchedSolution::GetPullPoint(const Trajectory& t) const {
    JumpReach reach = tm && tm->archer ? tm->archer->jumpReach() : JumpReach{};
    float s = t.initVel.Magnitude();
    eng::Vec2 u = t.initVel.Normalized();
    // Launchers of a single speed pull fully for it.
    float range = reach.maxSpeed - reach.minSpeed;
    // With speeds 1 to 5, a full pull of 1 and no curve, a launch of (0, 3) gives f = 0.5 and a
    // pull of (0, -0.5).
    float f = range != 0 ? (s - reach.minSpeed) / range : 1.f;
    float pulled = reach.curve ? reach.curve->Evaluate(f) : f;
    return -u * (pulled * reach.maxPull);
}

void SearchedSolution::UpdateHull(const TrajectoryMapper& tm_) {
    // The count can stand for the paths because Add only appends.
    if (hulledPaths_ != 0 && hulledPaths_ == trajectories.size() &&
        hulledTarget_ == tm_.targetPos())
        return;
    CalculateHull(tm_);
}

void SearchedSolution::CalculateHull(const TrajectoryMapper& tm_) {
    hullTrajectories = ConvexHull::ComputeHullTrajectories(trajectories);
    const eng::Vec2 target = tm_.targetPos();
    hulledPaths_ = trajectories.size();
    hulledTarget_ = target;
    if (trajectories.empty()) return;
    smallest = largest = &trajectories.front();
    auto end = [&](const Trajectory* x) {
        // A path without samples counts as ending at its launch point.
        eng::Vec2 last = x->positions.empty() ? x->initPos : x->positions.back();
        return (last - target).Normalized();
    };
    // One pass widens the pair from zero spread: for ends at 0, 30 and -20 degrees, 30 replaces
    // smallest, then -20 replaces largest, as 50 exceeds 30.
    for (const Trajectory* c : hullTrajectories) {
        float spread = Angle(end(smallest), end(largest));
        if (Angle(end(c), end(largest)) > spread)
            smallest = c;
        else if (Angle(end(smallest), end(c)) > spread)
            largest = c;
    }
}

}  // namespace Lyren
