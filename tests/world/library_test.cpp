#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/Log.h"
#include "world/records/DataLibrary.h"

using namespace Lyren;
namespace fs = std::filesystem;

namespace {
ScriptableWorld WorldNamed(const std::string& name) {
    ScriptableWorld w;
    w.world = std::make_shared<World>(name);
    return w;
}

// A library folder of its own, removed afterwards.
struct LibraryFolder : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir =
            fs::temp_directory_path() /
            ("lyren-library-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
    }
    std::string WorldText(const std::string& guid, const std::string& name) {
        std::string t = "guid = " + guid + "\nname = " + name + "\n\nscreen 0\n";
        for (int i = 0; i < 18; ++i) t += "..........\n";
        return t;
    }
};
}  // namespace

TEST(DataLibrary, TheBuiltInLibraryIsComplete) {
    eng::LogCapture log;
    DataLibrary lib = DataLibrary::LoadFromAssets();
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0);
    ASSERT_EQ(lib.environments.size(), 5u);
    EXPECT_GE(lib.worldCount(), 1);
    EXPECT_FALSE(lib.ItemGUIDByName("Trinket").empty());
    EXPECT_FALSE(lib.ItemGUIDByName("Feather").empty());
    ASSERT_FALSE(lib.creatures.empty());
    std::set<std::string> guids;
    for (const auto& c : lib.creatures) EXPECT_TRUE(guids.insert(c.guid).second) << c.guid;
    EXPECT_EQ(lib.GetCreatureByGUID(lib.creatures.back().guid), &lib.creatures.back());
}

// What the characters of a play scene look for in a built-in world: a cage waits on a standing
// place with room above it for the eagle perched on it, every screen has a standing place for a
// trinket, and the first world's third screen has one for the merchant's first meeting.
TEST(DataLibrary, TheBuiltInWorldsOfferTheirCharactersAPlace) {
    DataLibrary lib = DataLibrary::LoadFromAssets();
    ASSERT_FALSE(lib.worlds.empty());
    std::set<std::string> ids;
    for (const ScriptableWorld& asset : lib.worlds) {
        ASSERT_TRUE(asset.world);
        const World& w = *asset.world;
        EXPECT_TRUE(ids.insert(asset.GUID).second) << w.name << ": GUID " << asset.GUID;
        EXPECT_FALSE(w.creaturePlaces.empty()) << w.name << " marks no cage";
        for (const World::CreaturePlace& c : w.creaturePlaces) {
            ASSERT_LT(c.screen, int(w.screens.size())) << w.name;
            const Screen& s = w.screens[c.screen];
            const Block* below = s.GetBlock({c.pos.x, c.pos.y - 1});
            EXPECT_TRUE(below && below->kind == Block::filled)
                << w.name << ": the cage at " << c.pos.x << ", " << c.pos.y << " of screen "
                << c.screen << " hangs over no ground";
            for (int up = 1; up <= 3; ++up) {
                const Block* b = s.GetBlock({c.pos.x, c.pos.y + up});
                EXPECT_TRUE(!b || b->kind != Block::filled)
                    << w.name << ": no room for the eagle above the cage at " << c.pos.x << ", "
                    << c.pos.y << " of screen " << c.screen;
            }
        }
        for (size_t i = 0; i < w.screens.size(); ++i) {
            auto places = w.screens[i].GetAirBlocksAboveSurface(0, Screen::h);
            EXPECT_TRUE(places && !places->empty()) << w.name << ": screen " << i << " has no "
                                                    << "standing place for a trinket";
        }
    }
    const World& first = *lib.worlds.front().world;
    ASSERT_GT(first.screens.size(), 2u) << first.name;
    EXPECT_TRUE(first.screens[2].GetLowestAirAboveGround(2, 16))
        << first.name << ": no standing place for the merchant on the third screen";
}

TEST(DataLibrary, GetEnvironmentWritesItsDiagnosticLine) {
    DataLibrary lib;
    lib.UpdateEnvironments(std::vector<Environment>(5));
    lib.environments[1].GUID = "forest";
    eng::LogCapture log;
    const Environment* e = lib.GetEnvironment(Environment::kind::Forest);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GUID, "forest");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text, "environment kind = Forest 1 5");

    lib.environments.resize(3);
    EXPECT_EQ(lib.GetEnvironment(Environment::kind::Marsh), nullptr);
    EXPECT_TRUE(log.Contains("environment kind = Marsh 4 3"));
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
}

TEST(DataLibrary, WorldsAreTheSameAssetOnlyByIdentity) {
    DataLibrary lib;
    ScriptableWorld a = WorldNamed("A"), b = WorldNamed("B"), c = WorldNamed("C");
    for (const auto& w : {a, b, c}) lib.AddWorld(w);
    EXPECT_EQ(lib.GetWorldNames(), (std::vector<std::string>{"A", "B", "C"}));

    // The same World object replaces its asset in place.
    ScriptableWorld b2 = b;
    b2.GUID = "new";
    lib.AddWorld(b2);
    ASSERT_EQ(lib.worldCount(), 3);
    EXPECT_EQ(lib.worlds[1].GUID, "new");

    // An equal-looking copy is a different asset.
    ScriptableWorld lookalike = WorldNamed("B");
    EXPECT_FALSE(lookalike == b);
    lib.AddWorld(lookalike);
    EXPECT_EQ(lib.GetWorldNames(), (std::vector<std::string>{"A", "B", "C", "B"}));

    lib.RemoveWorld(b);
    EXPECT_EQ(lib.GetWorldNames(), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(lib.worlds[2], lookalike);
}

TEST(DataLibrary, ScreensAreListedByIdentity) {
    DataLibrary lib;
    auto s = std::make_shared<Screen>(), t = std::make_shared<Screen>();
    lib.AddScreen(s);
    lib.AddScreen(t);
    lib.AddScreen(s);
    EXPECT_EQ(lib.screenCount(), 2);
    lib.RemoveScreen(std::make_shared<Screen>());
    lib.RemoveScreen(s);
    ASSERT_EQ(lib.screenCount(), 1);
    EXPECT_EQ(lib.screens[0], t);
}

TEST_F(LibraryFolder, BrokenEntriesAreReportedAndLeftOut) {
    Write("good.world", WorldText("g-1", "Good"));
    Write("bad.world", "guid = g-2\nname = Bad\nscreen 0\n..........\n");
    Write("twin.world", WorldText("g-1", "Twin"));
    Write("forest.json", R"({"kind": "Forest", "GUID": "f"})");
    Write("broken.json", "{ not json");
    Write("trinket.json", R"({"GUID": "t", "name": "Trinket", "value": 1})");
    Write("trinket2.json", R"({"GUID": "t", "name": "Trinket again"})");
    Write("fawn.json", R"({"guid": "c1", "creatureName": "Fawn"})");
    Write("nameless.json", R"({"creatureName": "Nobody"})");
    Write("library.json", R"({
        "worlds": ["good.world", "bad.world", "missing.world", "twin.world"],
        "environments": ["forest.json", "broken.json"],
        "items": ["trinket.json", "trinket2.json"],
        "creatures": ["fawn.json", "nameless.json"]
    })");
    eng::LogCapture log;
    DataLibrary lib = DataLibrary::Load((dir / "library.json").string());

    EXPECT_EQ(lib.GetWorldNames(), std::vector<std::string>{"Good"});
    EXPECT_TRUE(log.Contains("bad.world:5: screen 0 ends after 1 of 18 rows"));
    EXPECT_TRUE(log.Contains("missing.world can't be read"));
    EXPECT_TRUE(log.Contains("twin.world repeats the guid g-1"));
    // A broken environment keeps its place so the kinds after it stay at their indices.
    ASSERT_EQ(lib.environments.size(), 2u);
    EXPECT_EQ(lib.environments[1].GUID, "");
    EXPECT_TRUE(log.Contains("broken.json' is not valid JSON"));
    EXPECT_TRUE(log.Contains("forest.json says kind Forest but is listed in the place of Autumn"));
    EXPECT_TRUE(log.Contains("lists 2 environments"));
    ASSERT_EQ(lib.items.size(), 1u);
    EXPECT_EQ(lib.items[0].value, 1);
    ASSERT_EQ(lib.creatures.size(), 1u);
    EXPECT_EQ(lib.creatures[0].name, "fawn");
    EXPECT_TRUE(log.Contains("nameless.json needs a guid"));
}

TEST_F(LibraryFolder, AMissingLibraryGivesAnEmptyOne) {
    eng::LogCapture log;
    DataLibrary lib = DataLibrary::Load((dir / "nothing.json").string());
    EXPECT_EQ(lib.worldCount(), 0);
    EXPECT_TRUE(log.Contains("Couldn't read the library asset") && log.Contains("nothing.json"));
}
