// The planner walking the screens' ground as grids flies every path exactly as the planner asking
// Box2D for every ray: the same walls in the same order, the same successes, the same points.
// Checked on every built-in world, from the resting places a climb of it finds, for a table of
// launches round the circle at the slowest, a middle and the fastest speed.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "archer/Archer.h"
#include "check/ClimbTower.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "generation/GroundGrid.h"
#include "generation/TrajectoryMapper.h"
#include "world/records/DataLibrary.h"

using namespace Lyren;
using eng::Vec2;

namespace {

constexpr float kTolerance = 1e-4f;

struct GridsSwitch {
    bool was = GroundGrids::enabled;
    ~GridsSwitch() { GroundGrids::enabled = was; }
};

Trajectory Plan(bool grids, const climb::Landing& l, const Flier& f, Vec2 v, int points,
                int bounces) {
    GroundGrids::enabled = grids;
    return TrajectoryMapper::ComputeTrajectory(l.pos, f, v, points, Trajectory(), bounces, nullptr);
}

// Empty when the two paths are the same.
std::string Difference(const Trajectory& box2d, const Trajectory& grid) {
    if (box2d.colliders != grid.colliders)
        return fmt::format("walls {} against {}", box2d.GetColliderID(), grid.GetColliderID());
    if (box2d.succeeded != grid.succeeded)
        return fmt::format("succeeded {} against {}", box2d.succeeded, grid.succeeded);
    if (box2d.positions.size() != grid.positions.size())
        return fmt::format("{} points against {}", box2d.positions.size(), grid.positions.size());
    for (size_t i = 0; i < box2d.positions.size(); ++i) {
        Vec2 a = box2d.positions[i], b = grid.positions[i];
        if (std::fabs(a.x - b.x) > kTolerance || std::fabs(a.y - b.y) > kTolerance)
            return fmt::format("point {} at ({:.6f}, {:.6f}) against ({:.6f}, {:.6f})", i, a.x, a.y,
                               b.x, b.y);
    }
    return {};
}

}  // namespace

TEST(GroundGrid, PlansAsBox2DOnEveryBuiltInWorld) {
    eng::SetLogEcho(false);
    GridsSwitch keep;
    GroundGrids::enabled = false;
    DataLibrary library = DataLibrary::LoadFromAssets();
    ArcherProps props = ArcherProps::Load();
    const climb::Grid grid = climb::Grid::Load();
    constexpr int kDirections = 24;
    int compared = 0;
    for (const ScriptableWorld& asset : library.worlds) {
        if (!asset.world) continue;
        World world = *asset.world;
        climb::Tower tower(world, props);
        climb::Report r = tower.Search(grid);
        // Every screen's ground is registered, so the second plans walk grids.
        EXPECT_EQ(eng::Engine::Current().GetModule<GroundGrids>().size(),
                  size_t(tower.screenCount()))
            << world.name;
        int failures = 0;
        for (const climb::Landing& l : r.landings) {
            tower.StandAt(l);
            const Flier f = tower.archer().flier();
            const JumpReach reach = tower.archer().jumpReach();
            for (float speed :
                 {reach.minSpeed, (reach.minSpeed + reach.maxSpeed) / 2, reach.maxSpeed}) {
                for (int d = 0; d < kDirections; ++d) {
                    Vec2 v = TrajectoryMapper::RadialLaunch(d, kDirections, speed);
                    for (auto [points, bounces] : {std::pair{Archer::kPlanPoints, Archer::kBounces},
                                                   std::pair{TrajectoryMapper::kSearchPoints, 3}}) {
                        Trajectory a = Plan(false, l, f, v, points, bounces);
                        Trajectory b = Plan(true, l, f, v, points, bounces);
                        ++compared;
                        std::string diff = Difference(a, b);
                        if (!diff.empty() && ++failures <= 5)
                            ADD_FAILURE() << world.name << ": from (" << l.pos.x << ", " << l.pos.y
                                          << ") at (" << v.x << ", " << v.y << "), " << points
                                          << " points: " << diff;
                    }
                }
            }
        }
        EXPECT_EQ(failures, 0) << world.name;
    }
    EXPECT_GT(compared, 0) << "no built-in world to plan on";
}
