#include <gtest/gtest.h>

#include <set>

#include "engine/Log.h"
#include "engine/Random.h"
#include "progress/records/SaveData.h"
#include "world/ScreenRows.h"
#include "world/records/DataLibrary.h"

using namespace Lyren;
using eng::Vec2i;

namespace {
// A bottom row with two ground blocks on the left, a ledge above: the archer starts at (2, 0).
Screen LedgeScreen() {
    return ScreenFromRows({"....####..", "..........", "##........"});
}

DeerSaveData Deer(int screen, bool saved, bool savedEver, std::string kind = "") {
    DeerSaveData d;
    d.screen = screen;
    d.saved = saved;
    d.savedEver = savedEver;
    d.creatureGUID = std::move(kind);
    return d;
}

World WorldOf(int screens, const std::string& id = "world-1") {
    World w("Tower");
    w.id = id;
    w.screens.assign(screens, LedgeScreen());
    return w;
}

struct SaveDataTest : ::testing::Test {
    DataLibrary lib;
    SaveData save;
    void SetUp() override {
        eng::SetLogEcho(false);
        lib.creatures = {{"fawn", "Fawn", "c-fawn"}, {"roe", "Roe", "c-roe"}};
        lib.items = {{"g-trinket", "Trinket", "", 0}, {"g-feather", "Feather", "", 3}};
    }
};
}  // namespace

TEST_F(SaveDataTest, CreaturesAreSpreadOverTheUpperScreensWithOneBeyondTheTop) {
    // screens, records, lowest screen a creature may stand on
    const struct {
        int screens, records, lowest;
    } cases[] = {
        {9, 3, 3}, {2, 1, 1}, {3, 1, 1}, {1, 1, 1}, {4, 2, 3}, {5, 2, 3}, {12, 4, 3}, {0, 1, 0},
    };
    std::set<std::pair<int, int>> standing;
    const Screen ledge = LedgeScreen();
    const auto places = ledge.GetAirBlocksAboveSurface(0, 18);
    for (const Block* b : *places) standing.insert({b->pos.x, b->pos.y});
    std::set<std::string> kinds;
    for (const auto& c : cases) {
        for (uint32_t seed = 1; seed <= 25; ++seed) {
            eng::Random::InitState(seed);
            SaveData s;
            s.StartNewWorld(WorldOf(c.screens), &lib);
            const auto& deer = s.allWorldData.at("world-1").deer;
            SCOPED_TRACE(::testing::Message() << c.screens << " screens, seed " << seed);
            ASSERT_EQ(int(deer.size()), c.records);
            std::set<int> screens;
            for (size_t i = 0; i + 1 < deer.size(); ++i) {
                const DeerSaveData& d = deer[i];
                EXPECT_GE(d.screen, c.lowest);
                EXPECT_LT(d.screen, c.screens);
                EXPECT_TRUE(screens.insert(d.screen).second)
                    << "two creatures on screen " << d.screen;
                EXPECT_TRUE(standing.count({d.position.x, d.position.y}))
                    << d.position.x << "," << d.position.y;
            }
            EXPECT_EQ(deer.back().screen, c.screens);
            EXPECT_EQ(deer.back().position, Vec2i(-1, -1));
            for (const DeerSaveData& d : deer) {
                EXPECT_FALSE(d.saved || d.savedEver);
                EXPECT_GE(d.hue, 0.f);
                EXPECT_LE(d.hue, 1.f);
                EXPECT_NE(lib.GetCreatureByGUID(d.creatureGUID), nullptr);
                kinds.insert(d.creatureGUID);
            }
        }
    }
    EXPECT_EQ(kinds.size(), 2u);
}

TEST_F(SaveDataTest, AWorldsMarkedCreaturesAreTheRecordsInOrderWithOneBeyondTheTop) {
    World w = WorldOf(3);
    w.creaturePlaces = {{0, {1, 4}}, {2, {5, 5}}, {7, {1, 1}}};
    eng::LogCapture log;
    save.StartNewWorld(w, &lib);
    const auto& deer = save.allWorldData.at("world-1").deer;
    ASSERT_EQ(deer.size(), 3u) << "the mark on a screen the world lacks is left out";
    EXPECT_TRUE(log.Contains("screen 7"));
    EXPECT_EQ(deer[0].screen, 0) << "a marked creature may wait on any screen";
    EXPECT_EQ(deer[0].position, Vec2i(1, 4));
    EXPECT_EQ(deer[1].screen, 2);
    EXPECT_EQ(deer[1].position, Vec2i(5, 5));
    EXPECT_EQ(deer[2].screen, 3);
    EXPECT_EQ(deer[2].position, Vec2i(-1, -1));
    for (const DeerSaveData& d : deer) EXPECT_NE(lib.GetCreatureByGUID(d.creatureGUID), nullptr);
}

TEST_F(SaveDataTest, TheArcherStartsOnTheLowestPlaceOfTheBottomRow) {
    save.StartNewWorld(WorldOf(3), &lib);
    EXPECT_EQ(save.screenIndex, 0);
    EXPECT_FLOAT_EQ(save.posX, 0.08f + 2 * 0.16f);
    EXPECT_FLOAT_EQ(save.posY, 0.08f);
    EXPECT_EQ(save.pos(), eng::Vec3(save.posX, save.posY, 0));

    // A bottom row of solid ground has nowhere to stand: reported, and the archer takes the corner.
    World solid = WorldOf(2, "solid");
    solid.screens[0] = GroundScreen();
    eng::LogCapture log;
    save.StartNewWorld(solid, &lib);
    EXPECT_TRUE(log.Contains("Screen has no grass!"));
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
    EXPECT_FLOAT_EQ(save.posX, 0.08f);
    EXPECT_FLOAT_EQ(save.posY, 0.08f);
}

TEST_F(SaveDataTest, StartingAgainResetsTheAttemptButKeepsResultsAndCreatures) {
    save.StartNewWorld(WorldOf(9), &lib);
    WorldSaveData& data = *save.currentWorldData();
    data.bestTime = 61.5f;
    data.leastJumps = 12;
    data.leastFalls = 2;
    data.deer[0].saved = data.deer[0].savedEver = true;
    data.deer[2].savedEver = true;
    const auto deerBefore = data.deer;
    save.screenIndex = 4;
    save.posX = save.posY = 1;
    save.saveTime = 100;
    save.lastTrinketTime = 50;
    save.jumps = 30;
    save.falls = 3;
    save.finishedCurrentWorld = true;
    save.metMerchant = true;

    for (bool abandon : {false, true}) {
        World again = WorldOf(9);
        if (abandon)
            save.AbandonWorld(&lib);
        else
            save.StartNewWorld(again, &lib);
        EXPECT_EQ(save.screenIndex, 0);
        EXPECT_EQ(save.saveTime, 0);
        EXPECT_EQ(save.lastTrinketTime, 0);
        EXPECT_EQ(save.jumps, 0);
        EXPECT_EQ(save.falls, 0);
        EXPECT_FALSE(save.finishedCurrentWorld);
        EXPECT_TRUE(save.metMerchant);
        EXPECT_EQ(save.world.screens.size(), 9u);
        ASSERT_EQ(save.allWorldData.size(), 1u);
        const WorldSaveData& kept = *save.currentWorldData();
        EXPECT_EQ(kept.bestTime, 61.5f);
        EXPECT_EQ(kept.leastJumps, 12);
        EXPECT_EQ(kept.leastFalls, 2);
        ASSERT_EQ(kept.deer.size(), deerBefore.size());
        for (size_t i = 0; i < kept.deer.size(); ++i) {
            EXPECT_EQ(kept.deer[i].screen, deerBefore[i].screen);
            EXPECT_EQ(kept.deer[i].position, deerBefore[i].position);
            EXPECT_EQ(kept.deer[i].saved, deerBefore[i].saved);
            EXPECT_EQ(kept.deer[i].savedEver, deerBefore[i].savedEver);
            EXPECT_EQ(kept.deer[i].creatureGUID, deerBefore[i].creatureGUID);
        }
        EXPECT_EQ(kept.deerSaved(), 1);
        EXPECT_EQ(kept.deerSavedEver(), 2);
    }
}

TEST_F(SaveDataTest, TotalSavedEverCountsEveryWorld) {
    save.allWorldData["a"].deer = {Deer(3, false, true), Deer(4, false, false),
                                   Deer(5, true, true)};
    save.allWorldData["b"].deer = {Deer(3, true, false), Deer(4, false, true)};
    save.allWorldData["c"];
    EXPECT_EQ(save.GetTotalDeerSavedEver(), 3);
}

TEST(ItemQuantity, CollectedCountsEveryGainAndNoLoss) {
    InventoryData inv;
    ShopItem dye{"g-dye", "Red Dye", "", 2};
    inv.AddItem(dye, 2);
    EXPECT_EQ(inv.Count("g-dye"), 2);
    EXPECT_EQ(inv.CountCollected("g-dye"), 2);
    inv.AddItem(dye, 3);
    EXPECT_EQ(inv.Count("g-dye"), 5);
    EXPECT_EQ(inv.CountCollected("g-dye"), 5);
    inv.RemoveItem("g-dye", 4);
    EXPECT_EQ(inv.Count("g-dye"), 1);
    EXPECT_EQ(inv.CountCollected("g-dye"), 5);
    inv.RemoveItem("g-dye", 2);  // more than held: ignored
    inv.RemoveItem("g-none", 1);
    EXPECT_EQ(inv.Count("g-dye"), 1);
    EXPECT_EQ(inv.Count("g-none"), 0);
    EXPECT_EQ(inv.CountCollected("g-none"), 0);
    EXPECT_EQ(inv.inventory.size(), 1u);
}

TEST_F(SaveDataTest, EachTrinketHeldPutsTheNextOneFurtherOff) {
    save.saveTime = 10;
    save.lastTrinketTime = 10;
    EXPECT_EQ(save.trinketInterval(&lib), 0);
    // Play time = saveTime + frame clock - clock at the last save.
    EXPECT_FALSE(save.ShouldSpawnTrinket(5, 5, &lib));
    EXPECT_TRUE(save.ShouldSpawnTrinket(5.01f, 5, &lib));

    save.inventory.AddItem(lib.items[0], 2);
    EXPECT_FLOAT_EQ(save.trinketInterval(&lib), 39.6f);
    EXPECT_FALSE(save.ShouldSpawnTrinket(44, 5, &lib));
    EXPECT_TRUE(save.ShouldSpawnTrinket(45, 5, &lib));
    // Without a library nothing is held by name, so nothing holds trinkets back.
    EXPECT_EQ(save.trinketInterval(nullptr), 0);
}

TEST_F(SaveDataTest, CreaturesSavedWithoutAKindGetOneOnUpdate) {
    save.allWorldData["old"].deer = {Deer(3, false, false), Deer(5, false, false, "c-roe"),
                                     Deer(9, false, false)};
    save.allWorldData["empty"];
    eng::Random::InitState(3);
    save.VersionUpdate(&lib);
    const auto& deer = save.allWorldData["old"].deer;
    for (const DeerSaveData& d : deer) EXPECT_NE(lib.GetCreatureByGUID(d.creatureGUID), nullptr);
    EXPECT_EQ(deer[1].creatureGUID, "c-roe");
    EXPECT_EQ(deer[0].screen, 3);

    // With no kinds to give, the records stay as they are and that is reported.
    save.allWorldData["old"].deer[0].creatureGUID.clear();
    eng::LogCapture log;
    save.UpdateDeerToCreatures(nullptr);
    EXPECT_TRUE(deer[0].creatureGUID.empty());
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
}
