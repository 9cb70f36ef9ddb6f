#include "generation/TrajectoryMapper.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/ShapeIndex.h"
#include "frame/Helpers.h"
#include "generation/GroundGrid.h"
#include "generation/Jumper.h"
#include "generation/PlanShortcuts.h"

namespace Lyren {

bool PlanShortcuts::enabled = true;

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

// How far a bucket of the shape index reaches (about a step of a fast flight), and a cell of the
// step map: finer, so that flights passing near the ground or the contacts ask less often.
constexpr float kIndexCell = 0.25f;
constexpr float kMapCell = 0.07f;
// How much wider than the ground the step map takes it: far more than any rounding of a step's
// ends or of the grid's offset.
constexpr float kGroundMargin = 1e-3f;

// Whether a step is no longer than 1e-7, as its length says, working the length out only for
// steps that short.
bool Tiny(eng::Vec2 d) {
    float sq = d.x * d.x + d.y * d.y;
    return sq <= 4e-14f && d.Magnitude() <= 1e-7f;
}

// Where anything a step may meet lies, as flags on a coarse grid over the plan's colliders: a
// step whose cells hold no flag meets nothing and needs no ray. Flag k is ground grid k (those
// past kLastGrid share its flag), kRest the walls no grid stands for, kContacts the contacts.
class StepMap {
  public:
    static constexpr int kLastGrid = 28;
    static constexpr uint32_t kRest = 1u << 29, kContacts = 1u << 30;
    static constexpr uint32_t kAll = ~0u;
    static constexpr uint32_t kGrids = (2u << kLastGrid) - 1;
    static uint32_t GridFlag(size_t k) { return 1u << std::min<size_t>(k, kLastGrid); }

    // Marks each box, already as wide as it needs to be, with `flag`.
    void Add(const std::vector<eng::Bounds2D>& boxes, uint32_t flag) {
        for (const eng::Bounds2D& b : boxes) boxes_.push_back({b, flag});
    }
    void Build(float cell) {
        cells_.clear();
        nx_ = ny_ = 0;
        if (boxes_.empty()) return;
        eng::Vec2 lo = boxes_.front().box.lowerBound, hi = boxes_.front().box.upperBound;
        for (const Marked& m : boxes_) {
            lo = {std::min(lo.x, m.box.lowerBound.x), std::min(lo.y, m.box.lowerBound.y)};
            hi = {std::max(hi.x, m.box.upperBound.x), std::max(hi.y, m.box.upperBound.y)};
        }
        origin_ = lo;
        far_ = hi;
        cell_ = cell;
        // A world spread far gets larger cells rather than a huge map.
        while (double((hi.x - lo.x) / cell_ + 1) * double((hi.y - lo.y) / cell_ + 1) > 1 << 18)
            cell_ *= 2;
        inv_ = 1 / cell_;
        // Empty cells all round, so that a step near the colliders finds its cells without
        // clamping them to the map.
        base_ = {lo.x - float(kPad) * cell_, lo.y - float(kPad) * cell_};
        nx_ = int((hi.x - lo.x) * inv_) + 2 * kPad + 2;
        ny_ = int((hi.y - lo.y) * inv_) + 2 * kPad + 2;
        top_ = {base_.x + float(nx_ - 2) * cell_, base_.y + float(ny_ - 2) * cell_};
        cells_.assign(size_t(nx_) * size_t(ny_), 0);
        for (const Marked& m : boxes_) {
            int i0 = X(m.box.lowerBound.x), i1 = X(m.box.upperBound.x);
            int j0 = Y(m.box.lowerBound.y), j1 = Y(m.box.upperBound.y);
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i)
                    cells_[size_t(j) * size_t(nx_) + size_t(i)] |= m.flag;
        }
    }
    // The flags of every cell the box [lo, hi] meets.
    uint32_t Flags(eng::Vec2 lo, eng::Vec2 hi) const {
        if (hi.x < origin_.x || hi.y < origin_.y || lo.x > far_.x || lo.y > far_.y) return 0;
        int i0, i1, j0, j1;
        if (lo.x >= base_.x && lo.y >= base_.y && hi.x < top_.x && hi.y < top_.y) {
            i0 = int((lo.x - base_.x) * inv_), i1 = int((hi.x - base_.x) * inv_);
            j0 = int((lo.y - base_.y) * inv_), j1 = int((hi.y - base_.y) * inv_);
        } else {
            if (cells_.empty()) return 0;
            i0 = X(lo.x), i1 = X(hi.x), j0 = Y(lo.y), j1 = Y(hi.y);
        }
        uint32_t flags = 0;
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) flags |= cells_[size_t(j) * size_t(nx_) + size_t(i)];
        return flags;
    }

  private:
    struct Marked {
        eng::Bounds2D box;
        uint32_t flag;
    };
    static int Cell(float v, int count) {
        return !(v > 0) ? 0 : v >= float(count - 1) ? count - 1 : int(v);
    }
    int X(float x) const { return Cell((x - base_.x) * inv_, nx_); }
    int Y(float y) const { return Cell((y - base_.y) * inv_, ny_); }

    static constexpr int kPad = 8;
    std::vector<Marked> boxes_;
    std::vector<uint32_t> cells_;
    eng::Vec2 origin_, far_;  // around the boxes
    eng::Vec2 base_, top_;    // the corner of the first cell; below top_ no cell needs clamping
    float cell_ = 1, inv_ = 1;
    int nx_ = 0, ny_ = 0;
};

// The walls as a plan meets them: the registered ground walked as grids, everything else of the
// layer (and ground no grid stands for) asked of Box2D, or of the shape index with the shortcuts.
class Walls {
  public:
    explicit Walls(const Caster& cast)
        : cast_(cast), shortcuts_(PlanShortcuts::enabled), rest_(ReadRest(cast)) {}

    // Marks where the walls are on the step map.
    void Mark(StepMap& map) const {
        std::vector<eng::Bounds2D> boxes;
        for (size_t k = 0; k < grids_.size(); ++k) {
            boxes.clear();
            grids_[k]->AddBoxes(boxes, kGroundMargin);
            map.Add(boxes, StepMap::GridFlag(k));
        }
        boxes.clear();
        index_.AddBoxes(boxes);
        map.Add(boxes, StepMap::kRest);
    }
    // Whether the index holds merged ground, which the step map can't show.
    bool hasInsides() const { return index_.hasInsides(); }

    // The wall on the step; `flags` (with the shortcuts) are the step map's for it.
    eng::RaycastHit2D Cast(eng::Vec2 here, eng::Vec2 d, uint32_t flags) const {
        if (shortcuts_) return Shortcut(here, d, flags);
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
    // The same answers, asking only what the step map puts on the step: ground not flagged is
    // neither where the step starts nor on it, and the index casts the rest.
    eng::RaycastHit2D Shortcut(eng::Vec2 here, eng::Vec2 d, uint32_t flags) const {
        if (Tiny(d)) return cast_.Cast(here, d, cast_.walls);
        const bool rest = flags & StepMap::kRest;
        const uint32_t gridBits = flags & StepMap::kGrids;
        if (!gridBits) return rest ? index_.RaycastAlong(here, d) : eng::RaycastHit2D{};
        const eng::Vec2 next = here + d;
        const float len = d.Magnitude();
        const eng::Vec2 dir = (d / len).Normalized();
        // The grids flagged, in order: each below the last flag has its own, the rest share it.
        auto each = [&](auto f) {
            for (uint32_t bits = gridBits; bits; bits &= bits - 1) {
                const size_t k = size_t(__builtin_ctz(bits));
                if (k < size_t(StepMap::kLastGrid)) {
                    if (k < grids_.size()) f(k);
                } else {
                    for (size_t m = k; m < grids_.size(); ++m) f(m);
                }
            }
        };
        const eng::Collider* inside = nullptr;
        each([&](size_t k) {
            if (!inside && Reach::Meets(boxes_[k], here, here) && grids_[k]->Contains(here))
                inside = covered_[k];
        });
        if (inside) return {const_cast<eng::Collider*>(inside), here, -dir, 0, 0};
        eng::RaycastHit2D best;
        each([&](size_t k) {
            if (!Reach::Meets(boxes_[k], here, next)) return;
            // None of them holds the start, as above.
            eng::RaycastHit2D h = grids_[k]->CastFromOutside(here, dir, len);
            if (h && (!best || h.distance < best.distance)) best = h;
        });
        if (rest) {
            eng::RaycastHit2D h = index_.RaycastAlong(here, d);
            if (h && (!best || h.distance < best.distance)) best = h;
        }
        return best;
    }

    const std::vector<const eng::Collider*>& Grids(const Caster& cast) {
        if (!GroundGrids::enabled) return covered_;
        cast.physics.PrepareQueries();
        eng::Engine::Current().GetModule<GroundGrids>().Current(cast.walls, grids_, covered_);
        for (const GroundGrid* g : grids_) boxes_.push_back(g->bounds());
        return covered_;
    }
    // What the grids don't stand for: in the index with the shortcuts, else as boxes.
    Reach ReadRest(const Caster& cast) {
        const std::vector<const eng::Collider*>& covered = Grids(cast);
        if (!shortcuts_) return Reach(cast, cast.walls, covered);
        index_.Read(cast.physics, cast.walls, covered, kIndexCell);
        return Reach(std::vector<eng::Bounds2D>{});
    }

    const Caster& cast_;
    bool shortcuts_;
    std::vector<const GroundGrid*> grids_;
    std::vector<const eng::Collider*> covered_;
    std::vector<eng::Bounds2D> boxes_;
    eng::ShapeIndex index_;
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

// What the plans read of the world: the walls, the contacts and the step map over them.
struct Geometry {
    Caster cast;
    Walls walls;
    bool shortcuts;
    Reach contactReach;
    eng::ShapeIndex contacts;
    StepMap map;
    bool mapped = false;  // whether the step map may rule steps out

    explicit Geometry(const Caster& cast_)
        : cast(cast_),
          walls(cast),
          shortcuts(PlanShortcuts::enabled),
          contactReach(shortcuts ? Reach(std::vector<eng::Bounds2D>{})
                                 : Reach(cast, cast.contacts)) {
        if (!shortcuts) return;
        contacts.Read(cast.physics, cast.contacts, {}, kIndexCell);
        walls.Mark(map);
        std::vector<eng::Bounds2D> boxes;
        contacts.AddBoxes(boxes);
        map.Add(boxes, StepMap::kContacts);
        map.Build(kMapCell);
        // Merged ground the grids don't stand for has an inside the map doesn't show.
        mapped = !walls.hasInsides() && !contacts.hasInsides();
    }
    Geometry(const Geometry&) = delete;
    Geometry& operator=(const Geometry&) = delete;
};

// With the shortcuts, what was read stays while the world and the ground's grids stand as they
// were: plans in a row (a search's frames, a climb's launches) read it once. One a thread, as
// an index serves one thread.
const Geometry& Shared(const Caster& cast) {
    struct Stamp {
        const eng::Physics2D* physics = nullptr;
        uint64_t world = 0, grids = 0;
        uint32_t walls = 0, contacts = 0;
        bool gridsOn = false;
        bool operator==(const Stamp&) const = default;
    };
    thread_local std::unique_ptr<Geometry> kept;
    thread_local Stamp keptStamp;
    cast.physics.PrepareQueries();
    Stamp now{&cast.physics, cast.physics.changeStamp(), 0, cast.walls,
              cast.contacts, GroundGrids::enabled};
    if (now.gridsOn) now.grids = eng::Engine::Current().GetModule<GroundGrids>().changeStamp();
    if (!kept || !(now == keptStamp)) {
        kept.reset();
        kept = std::make_unique<Geometry>(cast);
        keptStamp = now;
    }
    return *kept;
}

// What every leg of one plan shares, read once.
struct Plan {
    std::optional<Geometry> own;  // without the shortcuts, read for this plan alone
    const Geometry& geo;
    const Walls& walls;
    const Flier& flier;
    const eng::Object* target;
    float gravity;  // the length of the physics gravity, which the arcs fall by

    Plan(const Flier& flier_, const eng::Object* target_)
        : geo(Read(own)),
          walls(geo.walls),
          flier(flier_),
          target(target_),
          gravity(geo.cast.physics.gravity().Magnitude()) {}

    static const Geometry& Read(std::optional<Geometry>& own) {
        const Caster cast = Caster::Current();
        if (PlanShortcuts::enabled) return Shared(cast);
        return own.emplace(cast);
    }

    // The step map's flags for a step: all of them where it can't tell.
    uint32_t Flags(eng::Vec2 here, eng::Vec2 d) const {
        if (!geo.mapped || Tiny(d)) return StepMap::kAll;
        const eng::Vec2 next = here + d;
        return geo.map.Flags({std::min(here.x, next.x), std::min(here.y, next.y)},
                             {std::max(here.x, next.x), std::max(here.y, next.y)});
    }

    // The contact collider on the step, if any.
    eng::RaycastHit2D Contact(eng::Vec2 here, eng::Vec2 d, uint32_t flags) const {
        const Caster& cast = geo.cast;
        if (geo.shortcuts) {
            if (Tiny(d)) return cast.Cast(here, d, cast.contacts);
            if (!(flags & StepMap::kContacts)) return {};
            return geo.contacts.RaycastAlong(here, d);
        }
        if (!geo.contactReach.MayHit(here, here + d)) return {};
        return cast.Cast(here, d, cast.contacts);
    }

    // A contact's collider, not of the contact the flight starts from, and the target's when
    // there is one.
    bool Reaches(const eng::RaycastHit2D& h) const {
        if (!h) return false;
        return Judged(reached_, h.collider, [&](const eng::Collider& c) {
            const eng::Object* o = c.object;
            return (!flier.isContact || flier.isContact(c)) && o != flier.startContact &&
                   (!target || o == target);
        });
    }
    // Whether a solid collider is level wall, which paths bounce off.
    bool IsWall(const eng::Collider* c) const {
        return Judged(walled_, c, [](const eng::Collider& c) {
            return c.object->tag == TrajectoryMapper::kWallTag;
        });
    }

  private:
    // What `judge` says of a collider, asked once a plan: nothing it reads changes meanwhile.
    using Verdicts = std::vector<std::pair<const eng::Collider*, bool>>;
    template <class Judge>
    static bool Judged(Verdicts& known, const eng::Collider* c, Judge judge) {
        for (const auto& [seen, verdict] : known)
            if (seen == c) return verdict;
        bool verdict = judge(*c);
        known.emplace_back(c, verdict);
        return verdict;
    }
    mutable Verdicts reached_, walled_;
};

Trajectory& Leg(const Plan& plan, eng::Vec2 pos, eng::Vec2 vel, int iterations,
                Trajectory& trajectory, int remainingBounces) {
    ArcSampler arc(pos, vel, TrajectoryMapper::kSampleStep, plan.gravity);
    for (int a = 0; a + 1 < iterations; ++a) {
        const eng::Vec2 here = arc.point();
        arc.Advance();
        const eng::Vec2 d = arc.point() - here;
        const uint32_t flags = plan.Flags(here, d);
        if (!flags) {
            // Open air.
            trajectory.Add(here);
            continue;
        }
        eng::RaycastHit2D wall = plan.walls.Cast(here, d, flags);
        if (wall) {
            if (!plan.IsWall(wall.collider)) {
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
        if (plan.Reaches(plan.Contact(here, d, flags))) {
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
    // The groups this frame added to; the others' hulls stand.
    if (solutions)
        for (auto& [key, group] : *solutions) group->UpdateHull(*this);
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
        // A path that wasn't kept leaves its room to the next.
        path.Reset(basePosition, vel);
        // Each bounce adds a point and a wall, and the wall that ends a path one more.
        const size_t bounces = size_t(std::max(0, allowedBounces));
        path.Reserve(size_t(kSearchPoints) + bounces, bounces + 1);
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
