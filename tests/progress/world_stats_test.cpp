/*
 * Checks the text the stats screens show, first the time format alone, then the lines built from a
 * live hub's save. The fixture fills one world's current attempt and its best results with
 * different numbers, so a line drawn from the wrong record would fail. The last test steps the
 * engine to tell stored time from time still running.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "frame/hub/GameSystem.h"
#include "progress/WorldStats.h"

using namespace Lyren;

TEST(WorldStatsTime, Formats) {
    struct Case {
        float t;
        // Fractions are cut, not rounded: 3725.4 is 3600 + 2 * 60 + 5.4, and 59.99 stays at 59
        // seconds. Hours don't wrap at a day, so 360000 gives a third digit.
        const char* text;
    } cases[] = {{3725.4f, "01:02:05"},
                 {59.99f, "00:00:59"},
                 {360000, "100:00:00"},
                 {0, "00:00:00"},
                 {600, "00:10:00"}};
    for (auto& c : cases) EXPECT_EQ(WorldStats::TimeToString(c.t), c.text) << c.t;
}

namespace {
struct WorldStatsTest : ::testing::Test {
    eng::Engine e;
    GameSystem* hub = nullptr;
    void SetUp() override {
        eng::Object* o = e.CreateObject("hub");
        // Held inactive until the tutorial flag is set, so activation already finds it true.
        o->SetActive(false);
        hub = o->AddComponent<GameSystem>();
        hub->saveData.playedTutorial = true;
        o->SetActive(true);
        SaveData& d = hub->saveData;
        d.world.name = "Mossy Spire";
        d.world.id = "w1";
        d.jumps = 37;
        d.falls = 2;
        d.saveTime = 10;
        WorldSaveData& w = d.allWorldData["w1"];
        w.deer.resize(3);
        w.leastJumps = 30;
        w.leastFalls = 1;
        w.bestTime = 3725.4f;
        // Static, so a value left by an earlier test would carry over.
        GameSystem::timeAtLastSave = 0;
    }
};
}  // namespace

TEST_F(WorldStatsTest, TheAttemptsLinesAndTheBestResults) {
    auto info = WorldStats::GetSaveWorldInfo(true);
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info[0], "Mossy Spire");
    EXPECT_EQ(info[1], "Jumps\nFalls\nTime\nCreatures");
    EXPECT_EQ(info[2], "37\n2\n00:00:10\n0/3");
    auto best = WorldStats::GetWorldDataInfo(hub->saveData.allWorldData["w1"]);
    EXPECT_EQ(best[0], "Fewest Jumps\nFewest Falls\nBest Time\nCreatures");
    EXPECT_EQ(best[1], "30\n1\n01:02:05\n0 / 3");
    EXPECT_EQ(WorldStats::GetDeerInfo(), (std::vector<std::string>{"0", "3"}));
}

TEST_F(WorldStatsTest, TheClockRunsOnScreenUntilTheWorldIsFinished) {
    // The stored 10 s plus 12.5 s make 22.5, shown as 22.
    for (int i = 0; i < 125; ++i) e.Frame(0.1f);  // 12.5 s of play since the last save
    EXPECT_EQ(WorldStats::GetSaveWorldInfo(false)[2], "37\n2\n00:00:22\n0/3");
    EXPECT_EQ(WorldStats::GetSaveWorldInfo(true)[2], "37\n2\n00:00:10\n0/3");
}
