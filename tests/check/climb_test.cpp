// Every built-in world can be climbed with the archer's tuning: from the first standing place a
// chain of jumps, each planned and flown as the game flies it, leaves the top screen upwards.
// The climbs are lyren-check's; its own test runs the tool.
// ClimbDiagnostics.cpp lists the switches that print or draw what the search found.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "check/ClimbTower.h"
#include "check/WorldCheck.h"
#include "engine/Log.h"
#include "world/ScreenRows.h"
#include "world/records/DataLibrary.h"

using namespace Lyren;

namespace {

const char* Env(const char* name) {
    return std::getenv(name);
}

void Look(climb::Tower& tower, const World& world, climb::Report& r) {
    if (Env("LYREN_CLIMB_GENTLEST")) std::cout << tower.Gentlest({}, &r);
    if (Env("LYREN_CLIMB_VERBOSE")) std::cout << tower.Describe(r);
    if (const char* dir = Env("LYREN_CLIMB_PICTURES")) {
        tower.Picture(r, std::string(dir) + "/" + world.name + ".png");
        for (int s = 0; s < tower.screenCount(); s += 4)
            tower.Picture(r, std::string(dir) + "/" + world.name + "-" + std::to_string(s) + ".png",
                          s, s + 3, 2);
    }
}

}  // namespace

TEST(Climb, EveryBuiltInWorldCanBeClimbedFromItsFirstStandingPlace) {
    eng::SetLogEcho(false);
    DataLibrary library = DataLibrary::LoadFromAssets();
    ArcherProps props = ArcherProps::Load();
    const climb::Grid grid = climb::Grid::Load();
    int searched = 0;
    for (const ScriptableWorld& asset : library.worlds) {
        if (!asset.world) continue;
        World world = *asset.world;
        if (Env("LYREN_CLIMB_ONLY") && world.name != Env("LYREN_CLIMB_ONLY")) continue;
        ++searched;
        climb::WorldCheck check = climb::CheckWorld(world, props, grid);
        if (Env("LYREN_CLIMB_GENTLEST") || Env("LYREN_CLIMB_VERBOSE") ||
            Env("LYREN_CLIMB_PICTURES")) {
            climb::Tower tower(world, props);
            climb::Report r = tower.Search(grid);
            Look(tower, world, r);
        }
        EXPECT_TRUE(check.climbed) << world.name << ":\n" << check.text;
    }
    EXPECT_GT(searched, 0) << "no built-in world to climb";
}

// Grass puts the archer on the ground's top edge; where that point rounds into the ground, the
// planner meets the ground at the start of every launch and the archer bounces in place.
TEST(Climb, EveryRestingPlaceOfTheBuiltInWorldsCanBeLeft) {
    eng::SetLogEcho(false);
    DataLibrary library = DataLibrary::LoadFromAssets();
    ArcherProps props = ArcherProps::Load();
    for (const ScriptableWorld& asset : library.worlds) {
        if (!asset.world) continue;
        World world = *asset.world;
        climb::Tower tower(world, props);
        std::vector<eng::Vec2> stuck = tower.StuckRestingPlaces();
        std::string where;
        for (size_t i = 0; i < stuck.size() && i < 5; ++i)
            where += fmt::format(" ({:.3f}, {:.3f})", stuck[i].x, stuck[i].y);
        EXPECT_TRUE(stuck.empty()) << world.name << ": " << stuck.size()
                                   << " resting places a launch can't leave, such as" << where;
    }
}

TEST(Climb, TheSearchFindsAWayOutOnlyWhereThereIsOne) {
    eng::SetLogEcho(false);
    const std::vector<std::string> air(18, "..........");
    // A ledge beside the opening in the ceiling, and the opening in the floor above it.
    std::vector<std::string> bottom = air, top = air;
    bottom[0] = ".......ww.";
    bottom[7] = "...####...";
    top[17] = ".......ww.";
    top[0] = "....ww....";
    // From its floor alone the way out of the top is out of reach; one ledge brings it close.
    std::vector<std::string> topWithLedge = top;
    topWithLedge[9] = "......###.";
    std::vector<std::string> sealed = bottom;
    sealed[0] = "..........";
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> screens;  // bottom screen first
        bool climbed;
        int highestScreen;
    } cases[] = {
        {"a ceiling without an opening", {sealed}, false, 0},
        {"an opening too high to reach", {bottom, top}, false, 1},
        {"a ledge below the opening", {bottom, topWithLedge}, true, 1},
    };
    // These towers need no fine aim; a coarse grid keeps their full explorations short.
    const climb::Grid kCoarse{24, 5};
    ArcherProps props = ArcherProps::Load();
    for (const Case& c : cases) {
        World world(c.name);
        world.environment = Environment::kind::Forest;
        for (const auto& rows : c.screens) world.screens.push_back(ScreenFromRows(rows));
        climb::WorldCheck check = climb::CheckWorld(world, props, kCoarse);
        if (Env("LYREN_CLIMB_VERBOSE")) std::cout << check.text;
        EXPECT_EQ(check.climbed, c.climbed) << c.name << ":\n" << check.text;
        EXPECT_EQ(check.report.highestScreen(), c.highestScreen) << c.name << ":\n" << check.text;
    }
}
