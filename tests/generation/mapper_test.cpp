// The jump search: the speeds and directions it tries, how it files the paths that reach the
// target by the walls they bounced off, the pull points and the hull of each group.
#include <cmath>
#include <string>
#include <vector>

#include "PlannerFixture.h"
#include "engine/Curve.h"
#include "generation/ConvexHull.h"
#include "generation/Jumper.h"
#include "generation/SearchedSolution.h"

namespace planner_test {
namespace {

using Lyren::ConvexHull;
using Lyren::JumpReach;
using Lyren::SearchedSolution;

struct StandIn : Lyren::Jumper {
    Vec2 at;
    Flier how = PlannerWorld::Plain();
    eng::Curve curve = eng::Curve::Linear(0, 0, 1, 1);
    eng::Vec2 anchorPosition() const override { return at; }
    Flier flier() const override { return how; }
    JumpReach jumpReach() const override { return {1, 5, 2, &curve}; }
};

struct Mapper : PlannerWorld {
    StandIn jumper;
    TrajectoryMapper* tm = nullptr;

    Mapper() {
        tm = e.CreateObject("Search")->AddComponent<TrajectoryMapper>();
        tm->archer = &jumper;
    }

    Trajectory Path(Vec2 vel, std::vector<eng::Collider*> walls, Vec2 end = {}) {
        Trajectory t({0, 0}, vel, {{0, 0}, end}, std::move(walls));
        t.succeeded = true;
        return t;
    }
};

TEST_F(Mapper, FramesTryTheSpeedsFromFastestToSlowestInStridesOfSeven) {
    jumper.at = {0.3f, 0.2f};
    tm->testsPerFrame = 1;  // straight up only
    tm->totalAllowedFrames = 14;
    Circle({0.3f, 0.6f}, 0.1f);
    tm->Setup();
    EXPECT_EQ(tm->basePosition, jumper.at);
    while (!tm->finished()) tm->Search();
    EXPECT_EQ(tm->currentFrame, 14);
    // Straight up every frame: each success is one frame's speed, and all share one group.
    ASSERT_EQ(tm->solutions->size(), 1u);
    const SearchedSolution& g = tm->solutions->front();
    ASSERT_EQ(g.trajectories.size(), 14u);
    for (size_t f = 0; f < 14; ++f) {
        EXPECT_NEAR(g.trajectories[f].initVel.x, 0, 1e-5f);
        EXPECT_NEAR(g.trajectories[f].initVel.y, f % 2 ? 3.f : 5.f, 1e-5f)
            << "frame " << f << ": 7 f mod 14 is 0 or 7";
    }
    // Ten frames reach every tenth of the range once, the slowest a tenth above the minimum.
    tm->totalAllowedFrames = 10;
    std::vector<float> tried;
    for (int f = 0; f < 10; ++f) tried.push_back(tm->SpeedOfFrame(f));
    std::vector<float> expected{5, 2.2f, 3.4f, 4.6f, 1.8f, 3, 4.2f, 1.4f, 2.6f, 3.8f};
    for (size_t f = 0; f < 10; ++f) EXPECT_NEAR(tried[f], expected[f], 1e-5f) << "frame " << f;
}

TEST_F(Mapper, ARadialTestTurnsCounterClockwiseFromStraightUp) {
    Vec2 v = TrajectoryMapper::RadialLaunch(1, 4, 2);
    EXPECT_NEAR(v.x, -2, 1e-5f);
    EXPECT_NEAR(v.y, 0, 1e-5f);
    v = TrajectoryMapper::RadialLaunch(0, 4, 2);
    EXPECT_NEAR(v.y, 2, 1e-5f);
}

// A target up to the left behind a bouncy wall on the right and another contact up to the right:
// only the target counts, both straight and off the wall.
TEST_F(Mapper, ASearchFilesThePathsThatReachTheTargetByTheirWalls) {
    jumper.how = Bouncy();
    auto* wall = Box({0.6f, 0}, {0.2f, 10});
    eng::Object* target = Circle({-0.3f, 0.9f}, 0.12f)->object;
    Circle({0.3f, 0.9f}, 0.12f);
    tm->testsPerFrame = 72;
    tm->totalAllowedFrames = 10;
    EXPECT_EQ(tm->GetRandomSolution(), nullptr) << "no groups before the first search";
    tm->SearchTarget(target);
    EXPECT_EQ(tm->targetPos(), Vec2(-0.3f, 0.9f));
    EXPECT_EQ(tm->GetRandomSolution(), nullptr);
    while (!tm->finished()) tm->Search();

    SearchedSolution* first = tm->GetRandomSolution();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, &tm->solutions->front()) << "the group made first";
    bool straight = false, offTheWall = false;
    for (auto& [key, g] : *tm->solutions) {
        ASSERT_FALSE(g->trajectories.empty());
        EXPECT_EQ(g->colliders, g->trajectories.front().colliders);
        for (const Trajectory& t : g->trajectories) {
            EXPECT_TRUE(t.succeeded);
            EXPECT_EQ(t.GetColliderID(), key);
            // Ends near the target, never at the other contact alone.
            float nearest = 1e9f;
            for (Vec2 p : t.positions)
                nearest = std::min(nearest, Vec2::Distance(p, Vec2(-0.3f, 0.9f)));
            EXPECT_LT(nearest, 0.12f + 0.15f);
        }
        straight |= key == "empty";
        offTheWall |= key == std::to_string(wall->id());
        EXPECT_NE(g->smallest, nullptr);
        EXPECT_FALSE(g->hullTrajectories.empty());
        // Frames hull only the groups they add to: every hull stands for all its group's paths.
        const auto hull = g->hullTrajectories;
        const Trajectory *smallest = g->smallest, *largest = g->largest;
        g->CalculateHull(*tm);
        EXPECT_EQ(g->hullTrajectories, hull) << key;
        EXPECT_EQ(g->smallest, smallest) << key;
        EXPECT_EQ(g->largest, largest) << key;
    }
    EXPECT_TRUE(straight);
    EXPECT_TRUE(offTheWall);

    // A finished search stands still; a new one starts with no groups.
    size_t groups = tm->solutions->size();
    tm->Search();
    EXPECT_EQ(tm->solutions->size(), groups);
    EXPECT_EQ(tm->currentFrame, 10);
    tm->SearchTarget(nullptr);
    EXPECT_EQ(tm->currentFrame, 0);
    EXPECT_EQ(tm->GetRandomSolution(), nullptr);
    EXPECT_EQ(tm->targetPos(), Vec2());
}

TEST_F(Mapper, PathsOffTheSameWallsInTheSameOrderShareAGroup) {
    auto* a = Box({5, 0}, {1, 1});
    auto* b = Box({-5, 0}, {1, 1});
    tm->Setup();
    tm->SaveTrajectory(Path({0, 5}, {}));
    tm->SaveTrajectory(Path({1, 5}, {a, b}));
    tm->SaveTrajectory(Path({0, 4}, {}));
    tm->SaveTrajectory(Path({2, 5}, {b, a}));
    tm->SaveTrajectory(Path({3, 5}, {a, b}));
    ASSERT_EQ(tm->solutions->size(), 3u);
    std::vector<size_t> sizes;
    for (auto& [key, g] : *tm->solutions) sizes.push_back(g->trajectories.size());
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 2, 1}));
    EXPECT_EQ(tm->GetRandomSolution()->trajectories.back().initVel, Vec2(0, 4));
    EXPECT_EQ(tm->solutions->Find("empty"), tm->GetRandomSolution());
}

TEST_F(Mapper, APullPointLiesAgainstTheLaunchScaledByThePullCurve) {
    tm->Setup();
    SearchedSolution g(tm, {}, Path({0, 5}, {}));
    EXPECT_EQ(g.trajectories.front().pullPoint, Vec2(0, -2)) << "full speed, full pull";
    EXPECT_NEAR(g.GetPullPoint(Path({3, 0}, {})).x, -1, 1e-5f) << "half the range, half the pull";
    EXPECT_NEAR(g.GetPullPoint(Path({0, -1}, {})).Magnitude(), 0, 1e-5f);
    jumper.curve = eng::Curve::Linear(0, 0, 1, 0.5f);
    EXPECT_NEAR(g.GetPullPoint(Path({5, 0}, {})).x, -1, 1e-5f);
}

// Seen from the target, the group's extreme paths are the hull paths whose ends are farthest
// apart in angle.
TEST_F(Mapper, TheExtremePathsOfAGroupEndFarthestApartSeenFromTheTarget) {
    tm->target = Circle({0, 0}, 0.1f)->object;
    tm->Setup();
    SearchedSolution g(tm, {}, Path({0, 5}, {}, {1, 0.1f}));
    g.Add(Path({-5, 0}, {}, {1, 1}));
    g.Add(Path({0, -5}, {}, {-1, 0.2f}));
    g.Add(Path({5, 0}, {}, {1, -1}));
    g.Add(Path({1, 0.5f}, {}, {0, 1}));  // inside the hull of the pull points
    g.CalculateHull(*tm);
    ASSERT_NE(g.smallest, nullptr);
    ASSERT_NE(g.largest, nullptr);
    auto end = [](const Trajectory* t) { return t->positions.back(); };
    EXPECT_EQ(end(g.largest), Vec2(1, 0.1f));
    EXPECT_EQ(end(g.smallest), Vec2(-1, 0.2f));
    for (const Trajectory* t : g.hullTrajectories) EXPECT_NE(end(t), Vec2(0, 1));
}

TEST(ConvexHullWrap, RunsClockwiseFromTheLeftmostPointAndKeepsPointsOnItsEdges) {
    struct Case {
        const char* name;
        std::vector<Vec2> points, hull;
    } cases[] = {
        {"no points", {}, {}},
        {"one point", {{1, 1}}, {{1, 1}}},
        {"a square round an inner point",
         {{1, 1}, {0, 0}, {0.5f, 0.5f}, {0, 1}, {1, 0}},
         {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        // The last wrap starts from the first input point, which wraps in once more.
        {"a point on the left edge",
         {{1, 0}, {0, 0}, {0, 2}, {0, 1}, {1, 2}},
         {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 0}, {1, 0}}},
        {"the leftmost point first", {{0, 0}, {1, 1}, {1, -1}}, {{0, 0}, {0, 0}, {1, 1}, {1, -1}}},
        // The collinear list outlives its wrap: the pair is listed again by the next one.
        {"coincident points", {{2, 2}, {2, 2}, {0, 0}}, {{0, 0}, {2, 2}, {2, 2}, {2, 2}, {2, 2}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ConvexHull::ComputeHull(c.points), c.hull) << c.name;
}

}  // namespace
}  // namespace planner_test
