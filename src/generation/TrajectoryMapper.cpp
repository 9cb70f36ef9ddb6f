#include "generation/TrajectoryMapper.h"

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics2D.h"
#include "frame/Helpers.h"
#include "generation/GroundGrid.h"
#include "generation/Jumper.h"

namespace Lyren {

namespace {

struct Caster {
    eng::Physics2D& physics;
    uint32_t walls;
    uint32_t contacts;

    static Caster Current() {
        eng::Engine& e = eng::Engine::Current();
        return {e.GetModule<eng::Physics2D>(), e.layers.GetMask({TrajectoryMapper::kWallLayer}),
                e.layers.GetMask({TrajectoryMapper::kContactLayer})};
    }

    // The first collider of `mask` on the segment from `from` along `d`. A segment of no length
    // still finds a collider that contains its start, as a longer one would.
    eng::RaycastHit2D Cast(eng::Vec2 from, eng::Vec2 d, uint32_t mask) const {
        float len = d.Magnitude();
        if (len <= 1e-7f) {
            eng::RaycastHit2D h;
            h.collider = physics.OverlapPoint(from, mask);
            h.point = from;
            return h;
        }
        return physics.Raycast(from, d / len, len, mask);
    }
};

// The boxes that hold every shape of one layer mask. A segment that meets none of them can't
// hit anything of that mask, so a plan skips its ray: most of a flight crosses open air.
class Reach {
  public:
    Reach(const Caster& cast, uint32_t mask, const std::vector<const eng::Collider*>& skip = {})
        : boxes_(cast.physics.ShapeBoundsAll(mask, skip)) {}
    explicit Reach(std::vector<eng::Bounds2D> boxes) : boxes_(std::move(boxes)) {}
    bool MayHit(eng::Vec2 a, eng::Vec2 b) const {
        for (const eng::Bounds2D& box : boxes_)
            if (Meets(box, a, b)) return true;
        return false;
    }
    static bool Meets(const eng::Bounds2D& box, eng::Vec2 a, eng::Vec2 b) {
        float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y),
              y1 = std::max(a.y, b.y);
        return x1 >= box.lowerBound.x && x0 <= box.upperBound.x && y1 >= box.lowerBound.y &&
               y0 <= box.upperBound.y;
    }

  private:
    std::vector<eng::Bounds2D> boxes_;
};

// The walls as a plan meets them: the registered ground walked as grids, everything else of the
// layer (and ground no grid stands for) asked of Box2D.
class Walls {
  public:
    explicit Walls(const Caster& cast) : cast_(cast), rest_(Reach(cast, cast.walls, Grids(cast))) {}

    eng::RaycastHit2D Cast(eng::Vec2 here, eng::Vec2 d) const {
        const eng::Vec2 next = here + d;
        if (grids_.empty()) {
            if (!rest_.MayHit(here, next)) return {};
            return cast_.Cast(here, d, cast_.walls);
        }
        float len = d.Magnitude();
        // A step of no length asks what holds its start, as Box2D answers it.
        if (len <= 1e-7f) return cast_.Cast(here, d, cast_.walls);
        const eng::Vec2 dir = (d / len).Normalized();
        // Starting inside ground comes before anything else.
        for (size_t k = 0; k < grids_.size(); ++k)
            if (Reach::Meets(boxes_[k], here, here) && grids_[k]->Contains(here))
                return {const_cast<eng::Collider*>(covered_[k]), here, -dir, 0, 0};
        eng::RaycastHit2D best;
        for (size_t k = 0; k < grids_.size(); ++k) {
            if (!Reach::Meets(boxes_[k], here, next)) continue;
            eng::RaycastHit2D h = grids_[k]->Cast(here, dir, len);
            if (h && (!best || h.distance < best.distance)) best = h;
        }
        if (rest_.MayHit(here, next)) {
            eng::RaycastHit2D h = cast_.physics.Raycast(here, d / len, len, cast_.walls, covered_);
            if (h && (!best || h.distance < best.distance)) best = h;
        }
        return best;
    }

  private:
    const std::vector<const eng::Collider*>& Grids(const Caster& cast) {
        if (!GroundGrids::enabled) return covered_;
        cast.physics.PrepareQueries();
        eng::Engine::Current().GetModule<GroundGrids>().Current(cast.walls, grids_, covered_);
        for (const GroundGrid* g : grids_) boxes_.push_back(g->bounds());
        return covered_;
    }

    const Caster& cast_;
    std::vector<const GroundGrid*> grids_;
    std::vector<const eng::Collider*> covered_;
    std::vector<eng::Bounds2D> boxes_;
    Reach rest_;
};

}  // namespace

Trajectory TrajectoryMapper::ComputeTrajectory(eng::Vec2 pos, const Flier& flier, eng::Vec2 vel,
                                               int iterations, Trajectory trajectory, int bounces,
                                               const eng::Object* target) {
    ComputeTrajectory(pos, flier, target, vel, iterations, trajectory, bounces, bounces);
    return trajectory;
}

namespace {

// What every leg of one plan shares, read once.
struct Plan {
    Caster cast;
    Walls walls;
    Reach contactReach;
    const Flier& flier;
    const eng::Object* target;

    Plan(const Flier& flier_, const eng::Object* target_)
        : cast(Caster::Current()),
          walls(cast),
          contactReach(cast, cast.contacts),
          flier(flier_),
          target(target_) {}

    // A contact's collider, not of the contact the flight starts from, and the target's when
    // there is one.
    bool Reaches(const eng::RaycastHit2D& h) const {
        if (!h) return false;
        const eng::Object* o = h.collider->object;
        return (!flier.isContact || flier.isContact(*h.collider)) && o != flier.startContact &&
               (!target || o == target);
    }
};

// The sampled arc of a leg, computed as far as the walk needs it: most legs end at a wall long
// before their last point. The points are those of the whole arc, whatever is computed.
class Arc {
  public:
    Arc(eng::Vec2 pos, eng::Vec2 vel, int iterations)
        : pos_(pos), vel_(vel), iterations_(iterations) {}
    eng::Vec2 operator[](int i) {
        if (i >= int(p_.size())) {
            int n = std::min(iterations_, std::max({i + 1, int(p_.size()) * 4, 24}));
            p_ = Helpers::DetermineTrajectoryPoints(pos_, vel_, n, TrajectoryMapper::kSampleStep);
        }
        return p_[size_t(i)];
    }

  private:
    eng::Vec2 pos_, vel_;
    int iterations_;
    std::vector<eng::Vec2> p_;
};

Trajectory& Leg(const Plan& plan, eng::Vec2 pos, eng::Vec2 vel, int iterations,
                Trajectory& trajectory, int remainingBounces) {
    Arc p(pos, vel, iterations);
    for (int a = 0; a + 1 < iterations; ++a) {
        eng::Vec2 here = p[a], d = p[a + 1] - here;
        eng::Vec2 next = here + d;
        eng::RaycastHit2D wall = plan.walls.Cast(here, d);
        if (wall) {
            if (wall.collider->object->tag != TrajectoryMapper::kWallTag) {
                // Solid scenery that isn't level wall is flown through, and hides contacts behind
                // it.
                trajectory.Add(here);
                continue;
            }
            trajectory.AddCollider(wall.collider);
            if (remainingBounces <= 0) return trajectory;
            const Flier& f = plan.flier;
            eng::Vec2 v =
                TrajectoryMapper::SolveContact(d, f.mass, f.friction, f.bounciness, wall.normal) /
                TrajectoryMapper::kSampleStep;
            trajectory.Add(here);
            trajectory.succeeded = false;
            return Leg(plan, wall.point + v.Normalized() * TrajectoryMapper::kBounceNudge, v,
                       iterations - a, trajectory, remainingBounces - 1);
        }
        eng::RaycastHit2D found;
        if (plan.contactReach.MayHit(here, next))
            found = plan.cast.Cast(here, d, plan.cast.contacts);
        if (plan.Reaches(found)) {
            trajectory.Add(here);
            trajectory.succeeded = true;
        }
        trajectory.Add(here);
    }
    return trajectory;
}

}  // namespace

Trajectory& TrajectoryMapper::ComputeTrajectory(eng::Vec2 pos, const Flier& flier,
                                                const eng::Object* target, eng::Vec2 vel,
                                                int iterations, Trajectory& trajectory,
                                                int remainingBounces, int totalBounces) {
    if (remainingBounces == totalBounces) {
        trajectory = Trajectory(pos, vel);
        trajectory.positions.reserve(size_t(std::max(0, iterations + std::max(0, totalBounces))));
    }
    return Leg(Plan(flier, target), pos, vel, iterations, trajectory, remainingBounces);
}

eng::Vec2 TrajectoryMapper::SolveContact(eng::Vec2 v, float m, float f, float e, eng::Vec2 n) {
    // A body without mass would make every term 0 / 0; the response doesn't depend on the mass,
    // so such a body bounces as a unit mass.
    if (!(m > 0)) m = 1;
    eng::Vec2 jn = n * ((1 + e) * m * eng::Vec2::Dot(v, n));
    eng::Vec2 t{-n.y, n.x};
    eng::Vec2 jt = t * (m * eng::Vec2::Dot(v, t));
    float maxT = f * jn.Magnitude(), lenT = jt.Magnitude();
    if (lenT > maxT) jt = jt * (maxT / lenT);
    return v - jt / m - jn / m;
}

eng::Collider* TrajectoryMapper::CheckForCollisions(eng::Vec2 posA, eng::Vec2 posB) {
    const Caster cast = Caster::Current();
    return cast.Cast(posA, posB - posA, cast.contacts).collider;
}

bool TrajectoryMapper::CheckForWalls(eng::Vec2 posA, eng::Vec2 posB) {
    const Caster cast = Caster::Current();
    return bool(cast.Cast(posA, posB - posA, cast.walls));
}

SearchedSolution* SolutionGroups::Find(const std::string& key) {
    for (auto& [k, g] : groups_)
        if (k == key) return g.get();
    return nullptr;
}

SearchedSolution& SolutionGroups::Insert(std::string key, SearchedSolution group) {
    groups_.emplace_back(std::move(key), std::make_unique<SearchedSolution>(std::move(group)));
    return *groups_.back().second;
}

eng::Vec2 TrajectoryMapper::targetPos() const {
    if (!target) return {};
    eng::Vec3 p = target->position();
    return {p.x, p.y};
}

void TrajectoryMapper::Setup() {
    currentFrame = 0;
    solutions = std::make_unique<SolutionGroups>();
    basePosition = archer ? archer->anchorPosition() : eng::Vec2{};
}

void TrajectoryMapper::SearchTarget(const eng::Object* c) {
    target = c;
    Setup();
}

float TrajectoryMapper::SpeedOfFrame(int frame) const {
    JumpReach reach = archer ? archer->jumpReach() : JumpReach{};
    if (totalAllowedFrames <= 0) return reach.maxSpeed;
    int k = (7 * frame) % totalAllowedFrames;
    return reach.maxSpeed +
           float(k) / float(totalAllowedFrames) * (reach.minSpeed - reach.maxSpeed);
}

eng::Vec2 TrajectoryMapper::RadialLaunch(int i, int testCount, float speed) {
    return Helpers::RotateVector(eng::Vec2::up(), 360.f / float(testCount) * float(i)) * speed;
}

void TrajectoryMapper::Search() {
    if (finished()) return;
    TestRadial(testsPerFrame, SpeedOfFrame(currentFrame));
    PlotSolutions();
    currentFrame += 1;
}

int TrajectoryMapper::TestRadial(int testCount, float speed) {
    if (!archer) return 0;
    const Flier flier = archer->flier();
    // Nothing moves between the launches of one frame: they share what the planner reads.
    const Plan plan(flier, target);
    Trajectory path;
    for (int i = 0; i < testCount; ++i) {
        eng::Vec2 vel = RadialLaunch(i, testCount, speed);
        path = Trajectory(basePosition, vel);
        path.positions.reserve(size_t(kSearchPoints + std::max(0, allowedBounces)));
        Leg(plan, basePosition, vel, kSearchPoints, path, allowedBounces);
        if (path.succeeded) SaveTrajectory(std::move(path));
    }
    return 0;
}

void TrajectoryMapper::SaveTrajectory(Trajectory t) {
    if (!solutions) solutions = std::make_unique<SolutionGroups>();
    std::string key = t.GetColliderID();
    if (SearchedSolution* group = solutions->Find(key)) {
        group->Add(std::move(t));
        return;
    }
    std::vector<eng::Collider*> walls = t.colliders;
    solutions->Insert(std::move(key), SearchedSolution(this, std::move(walls), std::move(t)));
}

void TrajectoryMapper::PlotSolutions() {
    if (!solutions) return;
    for (auto& [key, group] : *solutions) group->CalculateHull(*this);
}

SearchedSolution* TrajectoryMapper::GetRandomSolution() {
    if (!solutions || solutions->empty()) return nullptr;
    return &solutions->front();
}

}  // namespace Lyren
