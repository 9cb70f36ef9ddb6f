#include "generation/TrajectoryMapper.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "archer/Archer.h"
#include "archer/Contact.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/FixtureData.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "frame/Helpers.h"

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
    Reach(const Caster& cast, uint32_t mask) {
        // Brings colliders added or changed since the last physics step into the world first,
        // as every query does.
        cast.physics.OverlapPoint({}, 0);
        for (const b2Body* b = cast.physics.world().GetBodyList(); b; b = b->GetNext()) {
            if (!b->IsEnabled()) continue;  // out of the world's queries, and without boxes
            for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                if (!(eng::FixtureLayerBit(*f) & mask)) continue;
                for (int i = 0; i < f->GetShape()->GetChildCount(); ++i)
                    boxes_.push_back(f->GetAABB(i));
            }
        }
    }
    bool MayHit(eng::Vec2 a, eng::Vec2 b) const {
        float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y),
              y1 = std::max(a.y, b.y);
        for (const b2AABB& box : boxes_)
            if (x1 >= box.lowerBound.x && x0 <= box.upperBound.x && y1 >= box.lowerBound.y &&
                y0 <= box.upperBound.y)
                return true;
        return false;
    }

  private:
    std::vector<b2AABB> boxes_;
};

Contact* ContactOf(const eng::RaycastHit2D& h) {
    return h.collider ? h.collider->object->GetComponent<Contact>() : nullptr;
}

}  // namespace

Trajectory TrajectoryMapper::ComputeTrajectory(eng::Vec2 pos, const Archer* archer, eng::Vec2 vel,
                                               int iterations, Trajectory trajectory, int bounces,
                                               const Contact* target) {
    ComputeTrajectory(pos, archer, target, vel, iterations, trajectory, bounces, bounces);
    return trajectory;
}

namespace {

// What every leg of one plan shares, read once.
struct Plan {
    Caster cast;
    Reach wallReach, contactReach;
    const Contact* own = nullptr;
    const eng::Object* targetObject = nullptr;
    float mass = 1;
    float friction = eng::PhysicsMaterial2D{}.friction;
    float bounciness = eng::PhysicsMaterial2D{}.bounciness;

    Plan(const Archer* archer, const Contact* target)
        : cast(Caster::Current()), wallReach(cast, cast.walls), contactReach(cast, cast.contacts) {
        own = archer ? archer->contact : nullptr;
        targetObject = target ? target->object : nullptr;
        if (archer && archer->body) mass = archer->body->mass();
        if (archer && archer->collider) {
            friction = archer->collider->material.friction;
            bounciness = archer->collider->material.bounciness;
        }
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
        eng::RaycastHit2D wall;
        if (plan.wallReach.MayHit(here, next)) wall = plan.cast.Cast(here, d, plan.cast.walls);
        if (wall) {
            if (wall.collider->object->tag != TrajectoryMapper::kWallTag) {
                // Solid scenery that isn't level wall is flown through, and hides contacts behind
                // it.
                trajectory.Add(here);
                continue;
            }
            trajectory.AddCollider(wall.collider);
            if (remainingBounces <= 0) return trajectory;
            eng::Vec2 v = TrajectoryMapper::SolveContact(d, plan.mass, plan.friction,
                                                         plan.bounciness, wall.normal) /
                          TrajectoryMapper::kSampleStep;
            trajectory.Add(here);
            trajectory.succeeded = false;
            return Leg(plan, wall.point + v.Normalized() * TrajectoryMapper::kBounceNudge, v,
                       iterations - a, trajectory, remainingBounces - 1);
        }
        eng::RaycastHit2D found;
        if (plan.contactReach.MayHit(here, next))
            found = plan.cast.Cast(here, d, plan.cast.contacts);
        if (Contact* c = ContactOf(found);
            c && c != plan.own &&
            (!plan.targetObject || found.collider->object == plan.targetObject)) {
            trajectory.Add(here);
            trajectory.succeeded = true;
        }
        trajectory.Add(here);
    }
    return trajectory;
}

}  // namespace

Trajectory& TrajectoryMapper::ComputeTrajectory(eng::Vec2 pos, const Archer* archer,
                                                const Contact* target, eng::Vec2 vel,
                                                int iterations, Trajectory& trajectory,
                                                int remainingBounces, int totalBounces) {
    if (remainingBounces == totalBounces) {
        trajectory = Trajectory(pos, vel);
        trajectory.positions.reserve(size_t(std::max(0, iterations + std::max(0, totalBounces))));
    }
    return Leg(Plan(archer, target), pos, vel, iterations, trajectory, remainingBounces);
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

Contact* TrajectoryMapper::CheckForCollisions(eng::Vec2 posA, eng::Vec2 posB) {
    const Caster cast = Caster::Current();
    return ContactOf(cast.Cast(posA, posB - posA, cast.contacts));
}

bool TrajectoryMapper::CheckForWalls(eng::Vec2 posA, eng::Vec2 posB) {
    const Caster cast = Caster::Current();
    return bool(cast.Cast(posA, posB - posA, cast.walls));
}

}  // namespace Lyren
