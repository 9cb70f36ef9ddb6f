// The planner and the jump search on the built-in worlds, from the resting places of a route up
// each of them: the archer's full plans (150 points, up to 8 bounces) and the search's frames
// (50 points, up to 3 bounces). The search is meant to test at least 1,000 launches within 4 ms
// of a frame: "launchesPer4ms" says how many it does.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "archer/Archer.h"
#include "check/ClimbTower.h"
#include "engine/Log.h"
#include "generation/GroundGrid.h"
#include "generation/PlanShortcuts.h"
#include "generation/TrajectoryMapper.h"
#include "world/records/DataLibrary.h"

using namespace Lyren;
using eng::Vec2;

namespace {

struct Climbed {
    std::unique_ptr<Lyren::World> world;
    std::unique_ptr<climb::Tower> tower;
    std::vector<climb::Landing> route;
};

const std::vector<ScriptableWorld>& Assets() {
    static DataLibrary library = [] {
        eng::SetLogEcho(false);
        return DataLibrary::LoadFromAssets();
    }();
    return library.worlds;
}

// One world at a time: the planner asks the latest engine made.
Climbed& World(size_t index) {
    static Climbed c;
    static size_t loaded = size_t(-1);
    if (loaded == index) return c;
    c.tower.reset();
    c.route.clear();
    c.world = std::make_unique<Lyren::World>(*Assets()[index].world);
    c.tower = std::make_unique<climb::Tower>(*c.world, ArcherProps::Load());
    climb::Report r = c.tower->Search(climb::Grid::Load());
    // The route when there is one, else every place found: screens low and high.
    if (r.climbed)
        for (int j : r.route) c.route.push_back(r.landings[size_t(j)]);
    else
        c.route = r.landings;
    loaded = index;
    return c;
}

std::vector<Vec2> Launches(const Archer& a) {
    climb::Grid g = climb::Grid::Load();
    TrajectoryMapper speeds;
    speeds.archer = &a;
    speeds.totalAllowedFrames = g.speeds;
    std::vector<Vec2> out;
    for (int f = 0; f < g.speeds; ++f)
        for (int d = 0; d < g.directions; ++d)
            out.push_back(TrajectoryMapper::RadialLaunch(d, g.directions, speeds.SpeedOfFrame(f)));
    return out;
}

// The second argument: 0 asks Box2D for every ray, 1 walks the ground's grids, 2 walks them
// with the planner's shortcuts.
void UseGrids(benchmark::State& state, const Climbed& c) {
    GroundGrids::enabled = state.range(1) != 0;
    PlanShortcuts::enabled = state.range(1) == 2;
    static const char* const kNames[] = {" box2d", " grid", " shortcuts"};
    state.SetLabel(c.world->name + kNames[state.range(1)]);
}

void BM_PlannedPaths(benchmark::State& state) {
    Climbed& c = World(size_t(state.range(0)));
    UseGrids(state, c);
    const std::vector<Vec2> launches = Launches(c.tower->archer());
    size_t paths = 0;
    for (auto _ : state) {
        for (const climb::Landing& l : c.route) {
            state.PauseTiming();
            c.tower->StandAt(l);
            const Flier f = c.tower->archer().flier();
            state.ResumeTiming();
            for (Vec2 v : launches) {
                Trajectory t = TrajectoryMapper::ComputeTrajectory(
                    l.pos, f, v, Archer::kPlanPoints, Trajectory(), Archer::kBounces, nullptr);
                benchmark::DoNotOptimize(t);
                ++paths;
            }
        }
    }
    state.counters["paths"] = benchmark::Counter(double(paths), benchmark::Counter::kIsRate);
}

void BM_SearchFrames(benchmark::State& state) {
    Climbed& c = World(size_t(state.range(0)));
    UseGrids(state, c);
    size_t launches = 0;
    for (auto _ : state) {
        for (const climb::Landing& l : c.route) {
            state.PauseTiming();
            TrajectoryMapper& m = c.tower->StandAt(l);
            state.ResumeTiming();
            while (!m.finished()) {
                m.Search();
                launches += size_t(m.testsPerFrame);
            }
        }
    }
    // Launches a second times 4 ms.
    state.counters["launchesPer4ms"] =
        benchmark::Counter(double(launches) * 0.004, benchmark::Counter::kIsRate);
}

void Each(benchmark::internal::Benchmark* b) {
    for (size_t i = 0; i < Assets().size(); ++i)
        if (Assets()[i].world)
            for (int grids : {0, 1, 2}) b->Args({int(i), grids});
}

}  // namespace

BENCHMARK(BM_PlannedPaths)->Apply(Each)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchFrames)->Apply(Each)->Unit(benchmark::kMillisecond);
