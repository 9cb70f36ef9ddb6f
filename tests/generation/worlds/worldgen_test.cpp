// The world generator: the jump a landing is found from, the chain carved through a tower, the
// same world from the same seed, and lyren-gen as a level maker runs it.
#include "generation/worlds/WorldGen.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "check/WorldCheck.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "generation/worlds/GeneratedWorld.h"
#include "world/records/WorldFile.h"

namespace Lyren {
namespace {

uint64_t Fnv(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

TEST(WorldGenJumps, FallSpeedAndTheLaunchThatEndsInALanding) {
    EXPECT_EQ(Solution::GetMaxFinalYVel(3.12f, 3.12f), 0.f);
    EXPECT_NEAR(Solution::GetMaxFinalYVel(1.12f, 3.12f), -std::sqrt(2 * 2 * 9.81f), 1e-4f);

    struct Case {
        eng::Vec2 landingVel;
        float speed;
    } cases[] = {{{-0.6f, -2.f}, 7}, {{1.2f, -0.1f}, 7}, {{0, -5}, 5}, {{9, -1}, 7}};
    for (const Case& c : cases) {
        GenTrajectory landing({0.88f, 1.76f}, c.landingVel, 0);
        GenTrajectory launch = Solution::GetInverseTrajectoryAtTerminal(landing, c.speed);
        SCOPED_TRACE(c.landingVel.x);
        ASSERT_FALSE(std::isnan(launch.initPos.x) || std::isnan(launch.initPos.y));
        EXPECT_NEAR(launch.initVel.Magnitude(), c.speed, 1e-4f);
        EXPECT_LT(launch.time, 0.f);
        // Flown forward for the flight time, the launch comes down on the landing point.
        eng::Vec2 end = launch.ProjectPosition(-launch.time);
        if (std::abs(c.landingVel.x) <= c.speed) {
            EXPECT_NEAR(end.x, 0.88f, 1e-3f);
            EXPECT_NEAR(end.y, 1.76f, 1e-3f);
            EXPECT_NEAR(launch.initVel.y,
                        std::sqrt(c.speed * c.speed - c.landingVel.x * c.landingVel.x), 1e-4f);
        } else {
            EXPECT_NEAR(launch.initVel.y, 0.f, 1e-4f);  // the flattest launch there is
        }
    }
}

TEST(WorldGenJumps, SeededDrawsStayBetweenTheirBoundsAndDependOnlyOnSeedAndCount) {
    WorldGen gen;
    gen.seed = 42;
    WorldGen::staticWorld = &gen;
    WorldGen::seedValue = 0;
    for (int i = 0; i < 200; ++i) {
        float v = WorldGen::SeedValue(3, -1);
        EXPECT_GE(v, -1.f);
        EXPECT_LE(v, 3.f);
    }
    WorldGen::seedValue = 7;
    const float eighth = WorldGen::SeedValue(0, 1);
    EXPECT_EQ(eighth, WorldGen::SeedFraction(42, 8));
    EXPECT_NE(WorldGen::SeedFraction(42, 8), WorldGen::SeedFraction(43, 8));
    WorldGen::staticWorld = nullptr;
}

TEST(WorldGenTower, ChainsFromTheStartBlockDownAndCarvesOnlyItsCorridors) {
    eng::LogCapture log;
    WorldGen gen;
    gen.Generate(5, ArcherProps{}, 4, Screen::w, Screen::h);
    ASSERT_EQ(gen.screens.size(), 4u);
    EXPECT_EQ(gen.screens[0].solutions.front().upperBlock.pos, (eng::Vec2i{6, 10}));
    for (size_t i = 0; i < gen.screens.size(); ++i) {
        const GenScreen& s = gen.screens[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(s.pos, (eng::Vec2i{0, -int(i)}));
        ASSERT_FALSE(s.solutions.empty());
        // Each jump starts where the next one down lands.
        for (size_t k = 0; k + 1 < s.solutions.size(); ++k)
            EXPECT_EQ(s.solutions[k].lowerBlock.pos, s.solutions[k + 1].upperBlock.pos);
        // The last column is never carved; the blocks jumps start and end on stay ground.
        for (int y = 0; y < Screen::h; ++y) EXPECT_EQ(s.GetBlock({9, y})->kind, Block::filled);
        int air = 0;
        for (const Block& b : s.blocks) air += b.kind == Block::empty;
        EXPECT_GT(air, 0);
        for (const Solution& j : s.solutions)
            for (eng::Vec2i b : {j.upperBlock.pos, j.lowerBlock.pos}) {
                if (GenScreen::InGenerationBounds(b)) EXPECT_EQ(s.GetBlock(b)->kind, Block::filled);
            }
        for (const Solution& j : s.solutions) {
            // Every jump starts where the archer stands: on top of its launch block, never on a
            // top row (that is standing in the ring between screens) nor in the ring itself.
            const eng::Vec2i low = j.lowerBlock.pos;
            EXPECT_NEAR(j.trajectory.initPos.y, Block::size * float(low.y + 1), 1e-4f);
            EXPECT_GE(j.trajectory.initPos.x, Block::size * float(low.x));
            EXPECT_LE(j.trajectory.initPos.x, Block::size * float(low.x + 1));
            const int row = (low.y + Screen::totalH) % Screen::totalH;
            EXPECT_LT(row, Screen::h - 1) << low.y;
            // Flown forward, it comes down on top of the block it lands on.
            const eng::Vec2 end = j.trajectory.ProjectPosition(-j.trajectory.time);
            EXPECT_NEAR(end.y, Block::size * float(j.upperBlock.pos.y + 1), 1e-3f);
            EXPECT_NEAR(end.x, Block::size * (float(j.upperBlock.pos.x) + 0.5f), 1e-3f);
        }
        if (i + 1 < gen.screens.size()) {
            // The jump that leaves a screen starts in the next one, as far down as the screens
            // are stacked apart, and is that screen's way up.
            const Solution& last = s.solutions.back();
            EXPECT_TRUE(GenScreen::CarriesOn(last));
            EXPECT_EQ((gen.screens[i + 1].solutions.front().upperBlock.pos),
                      (last.lowerBlock.pos + eng::Vec2i{0, Screen::totalH}));
        }
    }
    EXPECT_GT(log.Count("trajectory block top pos = "), 0);
}

// Worlds written from a table of seeds, as hashes of their text: a change here is a change in
// what every seed gives, on every machine.
TEST(GeneratedWorlds, TheSameSeedWritesTheSameWorld) {
    eng::LogCapture quiet;
    struct Case {
        int seed, screens;
        Environment::kind environment;
        uint64_t hash;
    } cases[] = {
        {1, 4, Environment::kind::Forest, 0x866324c6c35a90b7ull},
        {2, 3, Environment::kind::Autumn, 0x4d285a212a46bcd2ull},
        {-7, 1, Environment::kind::Tundra, 0x75b7a6cf16332fe7ull},
        {123456, 5, Environment::kind::Desert, 0xaf2b162c15609332ull},
        {2147483647, 2, Environment::kind::Marsh, 0x6a2680e0e9522347ull},
    };
    for (const Case& c : cases) {
        const std::string text = WorldFile::Format(
            GeneratedWorld::Make(c.seed, c.screens, c.environment, ArcherProps{}, GenSettings{}));
        SCOPED_TRACE(c.seed);
        EXPECT_EQ(Fnv(text), c.hash) << std::hex << Fnv(text);
        // Again in the same run: the draws start over.
        EXPECT_EQ(text, WorldFile::Format(GeneratedWorld::Make(c.seed, c.screens, c.environment,
                                                               ArcherProps{}, GenSettings{})));
        auto back = WorldFile::Parse(text, "generated");
        ASSERT_TRUE(back && back->world);
        EXPECT_EQ(int(back->world->screens.size()), c.screens);
        EXPECT_EQ(back->world->environment, c.environment);
        EXPECT_EQ(WorldFile::Format(*back), text);
    }
}

// Generated worlds climbed as lyren-check climbs them. The generator climbs screens in an engine
// of its own, so one that is running (as in the viewer scene) stays the current one.
TEST(GeneratedWorlds, AreClimbableAndLeaveTheRunningEngineAlone) {
    eng::LogCapture quiet;
    eng::Engine running;
    const ArcherProps props = ArcherProps::Load();
    const GenSettings settings = GenSettings::Load();
    struct Case {
        int seed, screens;
        Environment::kind environment;
    } cases[] = {
        {2, 4, Environment::kind::Forest},
        {8, 4, Environment::kind::Tundra},
        {17, 5, Environment::kind::Marsh},
    };
    for (const Case& c : cases) {
        ScriptableWorld w = GeneratedWorld::Make(c.seed, c.screens, c.environment, props, settings);
        ASSERT_EQ(&eng::Engine::Current(), &running);
        ASSERT_TRUE(w.world);
        climb::WorldCheck check = climb::CheckWorld(*w.world, props, climb::Grid::Load());
        EXPECT_TRUE(check.climbed) << "seed " << c.seed << "\n" << check.text;
    }
}

struct GenRun {
    int status = -1;
    std::string output;
};

GenRun Gen(const std::string& args) {
    std::string cmd = "'" LYREN_GEN_BINARY "' " + args + " 2>&1";
    GenRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

TEST(LyrenGen, WritesANewWorldFileAndRefusesBadArgumentsAndExistingFiles) {
    namespace fs = std::filesystem;
    const char* tmp = std::getenv("TEST_TMPDIR");
    const fs::path dir = fs::path(tmp ? tmp : "/tmp") / "lyren-gen-test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string out = (dir / "tower.world").string();

    GenRun written = Gen("--seed 3 --screens 2 --environment Marsh '" + out + "'");
    EXPECT_EQ(written.status, 0) << written.output;
    auto world = WorldFile::Load(out, out);
    ASSERT_TRUE(world && world->world);
    EXPECT_EQ(world->world->screens.size(), 2u);
    EXPECT_EQ(world->world->environment, Environment::kind::Marsh);

    struct Case {
        std::string args;
        int status;
        std::string said;
    } cases[] = {
        {"--seed 3 '" + out + "'", 1, "exists already"},
        {"'" + out + "x'", 2, "--seed is needed"},
        {"--seed x '" + out + "x'", 2, "--seed needs a whole number"},
        {"--seed 1 --screens 0 '" + out + "x'", 2, "--screens needs"},
        {"--seed 1 --environment Moon '" + out + "x'", 2, "--environment needs"},
        {"--seed 1", 2, "the output file is needed"},
        {"--seed 1 '" + (dir / "no" / "such" / "dir.world").string() + "'", 1, "can't be written"},
    };
    for (const Case& c : cases) {
        GenRun r = Gen(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << c.args << "\n" << r.output;
    }
    EXPECT_FALSE(fs::exists(out + "x"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace Lyren
