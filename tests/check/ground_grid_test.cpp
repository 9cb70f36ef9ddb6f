// The planner walking the screens' ground as grids, and the planner taking its shortcuts (with the
// grids and without), fly every path exactly as the planner asking Box2D for every ray: the same
// walls in the same order, the same successes, the same points. Checked on every built-in world,
// from the resting places a climb of it finds, for a table of launches round the circle at the
// slowest, a middle and the fastest speed, and for whole runs of the jump search.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "archer/Archer.h"
#include "check/ClimbTower.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CompositeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "generation/GroundGrid.h"
#include "generation/PlanShortcuts.h"
#include "generation/TrajectoryMapper.h"
#include "world/records/DataLibrary.h"

using namespace Lyren;
using eng::Vec2;

namespace {

constexpr float kTolerance = 1e-4f;

struct Way {
    const char* name;
    bool grids, shortcuts;
    void Use() const {
        GroundGrids::enabled = grids;
        PlanShortcuts::enabled = shortcuts;
    }
};
constexpr Way kBox2D{"box2d", false, false};
constexpr Way kWays[] = {
    {"grids", true, false}, {"grids with shortcuts", true, true}, {"shortcuts", false, true}};

struct WaysSwitch {
    bool grids = GroundGrids::enabled, shortcuts = PlanShortcuts::enabled;
    ~WaysSwitch() {
        GroundGrids::enabled = grids;
        PlanShortcuts::enabled = shortcuts;
    }
};

Trajectory Plan(const Way& way, const climb::Landing& l, const Flier& f, Vec2 v, int points,
                int bounces) {
    way.Use();
    return TrajectoryMapper::ComputeTrajectory(l.pos, f, v, points, Trajectory(), bounces, nullptr);
}

// A whole run of the jump search from where the mapper stands: its groups' keys and paths.
std::vector<std::pair<std::string, std::vector<Trajectory>>> Search(const Way& way,
                                                                    TrajectoryMapper& m) {
    way.Use();
    m.Setup();
    while (!m.finished()) m.Search();
    std::vector<std::pair<std::string, std::vector<Trajectory>>> groups;
    for (auto& [key, group] : *m.solutions)
        groups.emplace_back(
            key, std::vector<Trajectory>(group->trajectories.begin(), group->trajectories.end()));
    return groups;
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
    WaysSwitch keep;
    kBox2D.Use();
    DataLibrary library = DataLibrary::LoadFromAssets();
    ArcherProps props = ArcherProps::Load();
    const climb::Grid grid = climb::Grid::Load();
    constexpr int kDirections = 24;
#ifdef LYREN_SANITIZED
    // Under the sanitizers every sixth resting place: the memory checks need the paths' variety,
    // not all of them; the plain build compares every one.
    constexpr size_t kLandingStride = 6;
#else
    constexpr size_t kLandingStride = 1;
#endif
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
        for (size_t li = 0; li < r.landings.size(); li += kLandingStride) {
            const climb::Landing& l = r.landings[li];
            TrajectoryMapper& mapper = tower.StandAt(l);
            const Flier f = tower.archer().flier();
            const JumpReach reach = tower.archer().jumpReach();
            for (float speed :
                 {reach.minSpeed, (reach.minSpeed + reach.maxSpeed) / 2, reach.maxSpeed}) {
                for (int d = 0; d < kDirections; ++d) {
                    Vec2 v = TrajectoryMapper::RadialLaunch(d, kDirections, speed);
                    for (auto [points, bounces] : {std::pair{Archer::kPlanPoints, Archer::kBounces},
                                                   std::pair{TrajectoryMapper::kSearchPoints, 3}}) {
                        Trajectory a = Plan(kBox2D, l, f, v, points, bounces);
                        for (const Way& way : kWays) {
                            Trajectory b = Plan(way, l, f, v, points, bounces);
                            ++compared;
                            std::string diff = Difference(a, b);
                            if (!diff.empty() && ++failures <= 5)
                                ADD_FAILURE()
                                    << world.name << ", " << way.name << ": from (" << l.pos.x
                                    << ", " << l.pos.y << ") at (" << v.x << ", " << v.y << "), "
                                    << points << " points: " << diff;
                        }
                    }
                }
            }
            // The search's frames share what they read between their launches.
            const auto expected = Search(kBox2D, mapper);
            for (const Way& way : kWays) {
                const auto found = Search(way, mapper);
                ++compared;
                std::string diff;
                if (found.size() != expected.size())
                    diff = fmt::format("{} groups against {}", expected.size(), found.size());
                for (size_t g = 0; diff.empty() && g < found.size(); ++g) {
                    if (found[g].first != expected[g].first)
                        diff = fmt::format("group {} is {} against {}", g, expected[g].first,
                                           found[g].first);
                    else if (found[g].second.size() != expected[g].second.size())
                        diff = fmt::format("group {} has {} paths against {}", g,
                                           expected[g].second.size(), found[g].second.size());
                    for (size_t t = 0; diff.empty() && t < found[g].second.size(); ++t)
                        diff = Difference(expected[g].second[t], found[g].second[t]);
                }
                if (!diff.empty() && ++failures <= 5)
                    ADD_FAILURE() << world.name << ", " << way.name << ": the search from ("
                                  << l.pos.x << ", " << l.pos.y << "): " << diff;
            }
        }
        EXPECT_EQ(failures, 0) << world.name;
    }
    EXPECT_GT(compared, 0) << "no built-in world to plan on";
}

// A point is in the ground when one of its closed rectangles holds it: on the lines between
// cells, a hair either side of them and all over the ground, with a hole, a notch and cells that
// meet only at a corner, on a body away from the origin.
TEST(GroundGrid, ContainsThePointsOfItsClosedRectangles) {
    eng::SetLogEcho(false);
    eng::Engine e;
    eng::Object* ground = e.CreateObject("Ground");
    ground->SetPosition({0.37f, -1.3f, 0});
    ground->AddComponent<eng::Rigidbody2D>()->SetBodyType(eng::RigidbodyType2D::Static);
    auto* merged = ground->AddComponent<eng::CompositeCollider2D>();
    constexpr float kTile = 0.16f;
    const char* rows[] = {"#....#", "##.###", "#.#..#", "######"};  // top row first
    for (int r = 0; r < 4; ++r)
        for (int c = 0; rows[r][c]; ++c) {
            if (rows[r][c] != '#') continue;
            eng::Object* o = e.CreateObject("Tile", ground);
            o->localPosition = {(float(c) + 0.5f) * kTile, (3.5f - float(r)) * kTile, 0};
            auto* b = o->AddComponent<eng::BoxCollider2D>();
            b->size = {kTile, kTile};
            b->usedByComposite = true;
        }
    merged->GenerateGeometry();
    GroundGrid grid(*merged);
    ASSERT_TRUE(grid.Refresh());
    const Vec2 at = {0.37f, -1.3f};
    auto expected = [&](Vec2 p) {
        const Vec2 l = {p.x - at.x, p.y - at.y};
        for (const eng::OutlineRect& r : merged->insideRects())
            if (l.x >= r.xMin && l.x <= r.xMax && l.y >= r.yMin && l.y <= r.yMax) return true;
        return false;
    };
    // Each line, a hair either side, and a lattice across the whole ground and round it.
    std::vector<float> xs, ys;
    for (const std::vector<float>* lines : {&grid.xs(), &grid.ys()}) {
        std::vector<float>& out = lines == &grid.xs() ? xs : ys;
        const float shift = lines == &grid.xs() ? at.x : at.y;
        for (float v : *lines) {
            const float w = v + shift;
            out.insert(out.end(), {w, std::nextafter(w, -1e9f), std::nextafter(w, 1e9f), w - 1e-5f,
                                   w + 1e-5f});
        }
        for (float v = lines->front() - 0.05f; v < lines->back() + 0.05f; v += 0.0137f)
            out.push_back(v + shift);
    }
    int wrong = 0;
    for (float x : xs)
        for (float y : ys)
            if (grid.Contains({x, y}) != expected({x, y}) && ++wrong <= 5)
                ADD_FAILURE() << "(" << x << ", " << y << "): " << !expected({x, y});
    EXPECT_EQ(wrong, 0);
}
