// The path planner on the practice scene: a full plan (150 points, up to 8 bounces) against the
// same ray segments cast straight into Box2D. The planner's own work on top of its rays (the
// sampled arc, the start-inside rule, the contact lookups, the path it builds) should keep it
// within 1.3 times the raw rays.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "archer/Archer.h"
#include "archer/Contact.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/FixtureData.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "frame/Helpers.h"
#include "frame/hub/GameEngine.h"
#include "generation/PlanShortcuts.h"
#include "generation/TrajectoryMapper.h"
#include "scenes/Practice.h"
#include "scenes/Scenes.h"

using namespace Lyren;
using eng::Vec2;

namespace {

struct Segment {
    Vec2 from, to;
    uint32_t mask;
};

struct Scene {
    eng::Engine e;
    Archer* archer = nullptr;
    Vec2 launch;
    uint32_t walls = 0, contacts = 0;
    std::vector<Segment> segments;  // the rays one plan casts, in order
    size_t nearSomething = 0;       // of those, the ones whose box meets a collider's of the layer
    std::vector<Vec2> walked;  // the points the recording walk passed, to check it is the plan's

    Scene() {
        eng::SetLogEcho(false);
        eng::Paths::SetDataDirOverride(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
        Scenes::Setup(e);
        e.LoadSceneNow(Scenes::kPractice);
        for (int i = 0; i < 3; ++i) e.Frame(1 / 60.f);
        archer = GameEngine::e->archer;
        // Full power up and to the right: off the right wall, then a ledge's underside and the
        // floor until the bounces run out.
        launch = Vec2(0.5f, 0.7f).Normalized() * archer->tuning.maxSpeed;
        walls = e.layers.GetMask({TrajectoryMapper::kWallLayer});
        contacts = e.layers.GetMask({TrajectoryMapper::kContactLayer});
        Record(archer->anchorPosition(), launch, 150, 8);
    }

    Trajectory Plan() const {
        return TrajectoryMapper::ComputeTrajectory(archer->anchorPosition(), archer->flier(),
                                                   launch, 150, Trajectory(), 8, nullptr);
    }

    void Note(Segment g) {
        segments.push_back(g);
        b2AABB box;
        box.lowerBound.Set(std::min(g.from.x, g.to.x), std::min(g.from.y, g.to.y));
        box.upperBound.Set(std::max(g.from.x, g.to.x), std::max(g.from.y, g.to.y));
        for (const b2Body* b = e.GetModule<eng::Physics2D>().world().GetBodyList(); b;
             b = b->GetNext())
            for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                if ((eng::FixtureLayerBit(*f) & g.mask) && b2TestOverlap(f->GetAABB(0), box)) {
                    nearSomething++;
                    return;
                }
    }

    // Walks the legs of the plan as the planner does, with the same engine casts, noting each ray.
    void Record(Vec2 pos, Vec2 vel, int iterations, int remaining) {
        auto& ph = e.GetModule<eng::Physics2D>();
        auto p =
            Helpers::DetermineTrajectoryPoints(pos, vel, iterations, TrajectoryMapper::kSampleStep);
        for (int a = 0; a + 1 < iterations; ++a) {
            Vec2 d = p[size_t(a) + 1] - p[size_t(a)];
            float len = d.Magnitude();
            Note({p[size_t(a)], p[size_t(a) + 1], walls});
            eng::RaycastHit2D w = ph.Raycast(p[size_t(a)], d / len, len, walls);
            if (w) {
                if (w.collider->object->tag != TrajectoryMapper::kWallTag) {
                    walked.push_back(p[size_t(a)]);
                    continue;
                }
                if (remaining <= 0) return;
                walked.push_back(p[size_t(a)]);
                const Flier f = archer->flier();
                Vec2 v =
                    TrajectoryMapper::SolveContact(d, f.mass, f.friction, f.bounciness, w.normal) /
                    TrajectoryMapper::kSampleStep;
                Record(w.point + v.Normalized() * TrajectoryMapper::kBounceNudge, v, iterations - a,
                       remaining - 1);
                return;
            }
            Note({p[size_t(a)], p[size_t(a) + 1], contacts});
            if (eng::RaycastHit2D c = ph.Raycast(p[size_t(a)], d / len, len, contacts);
                c && Contact::Of(c.collider) && c.collider->object != archer->flier().startContact)
                walked.push_back(p[size_t(a)]);
            walked.push_back(p[size_t(a)]);
        }
    }
};

Scene& TheScene() {
    static Scene s;
    return s;
}

// The closest fixture of one layer mask on the segment, as a plain Box2D ray cast.
struct Closest : b2RayCastCallback {
    uint32_t mask = 0;
    b2Fixture* hit = nullptr;
    float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float fraction) override {
        if (!(eng::FixtureLayerBit(*f) & mask)) return -1;
        hit = f;
        return fraction;
    }
};

// The argument: 0 plans without the planner's shortcuts, 1 with them.
void BM_Plan(benchmark::State& state) {
    Scene& s = TheScene();
    PlanShortcuts::enabled = state.range(0) != 0;
    state.SetLabel(PlanShortcuts::enabled ? "shortcuts" : "plain");
    if (s.Plan().positions != s.walked) {
        state.SkipWithError("the recorded rays are not the plan's");
        return;
    }
    size_t points = 0, bounces = 0;
    for (auto _ : state) {
        Trajectory t = s.Plan();
        points = t.positions.size();
        bounces = t.colliders.size();
        benchmark::DoNotOptimize(t);
    }
    state.counters["rays"] = double(s.segments.size());
    state.counters["castRays"] = double(s.nearSomething);
    state.counters["points"] = double(points);
    state.counters["walls"] = double(bounces);
}

void BM_RawRays(benchmark::State& state) {
    Scene& s = TheScene();
    b2World& world = s.e.GetModule<eng::Physics2D>().world();
    size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const Segment& g : s.segments) {
            Closest c;
            c.mask = g.mask;
            world.RayCast(&c, b2Vec2(g.from.x, g.from.y), b2Vec2(g.to.x, g.to.y));
            found += c.hit != nullptr;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["rays"] = double(s.segments.size());
    state.counters["hits"] = double(found);
}

}  // namespace

BENCHMARK(BM_Plan)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawRays)->Unit(benchmark::kMicrosecond);
