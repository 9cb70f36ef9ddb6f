#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "frame/GameTime.h"

using namespace Lyren;

namespace {
struct GameTimeTest : ::testing::Test {
    eng::Engine e;
    GameTime* gt = nullptr;
    void SetUp() override {
        GameTime::globalHitStopTime = 0;
        gt = e.CreateObject("time")->AddComponent<GameTime>();
    }
    void TearDown() override { GameTime::ClearTimeEffectors(); }
    float scale() const { return e.time.timeScale; }
};
}  // namespace

TEST_F(GameTimeTest, MostRecentStandingRequestWins) {
    int a = 0, b = 0, never = 0;  // only their addresses count
    GameTime::SetEffector(&a, 0.5f);
    GameTime::SetEffector(&b, 0);
    EXPECT_EQ(scale(), 0);
    GameTime::RemoveEffector(&b);
    EXPECT_EQ(scale(), 0.5f);
    GameTime::RemoveEffector(&never);
    EXPECT_EQ(scale(), 0.5f);
    GameTime::SetEffector(&b, 0.25f);
    GameTime::SetEffector(&a, 0.75f);  // re-asking moves a to the end
    GameTime::RemoveEffector(&b);
    EXPECT_EQ(scale(), 0.75f);
    GameTime::RemoveEffector(&a);
    EXPECT_EQ(scale(), 1);
}

// Requests set and taken off in turn, with the scale in force after each.
TEST_F(GameTimeTest, TakingARequestOffHandsTheScaleToTheNewestStillStanding) {
    int a, b, c;
    struct Step {
        const int* who;
        bool set;  // false: taken off
        float value, scale;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"three in force, taken off newest first",
         {{&a, true, 0.5f, 0.5f},
          {&b, true, 0.25f, 0.25f},
          {&c, true, 0, 0},
          {&c, false, 0, 0.25f},
          {&b, false, 0, 0.5f},
          {&a, false, 0, 1}}},
        {"three in force, the older two taken off first",
         {{&a, true, 0.5f, 0.5f},
          {&b, true, 0.25f, 0.25f},
          {&c, true, 0, 0},
          {&a, false, 0, 0},
          {&b, false, 0, 0},
          {&c, false, 0, 1}}},
    };
    for (const Case& k : cases) {
        for (size_t i = 0; i < k.steps.size(); ++i) {
            const Step& s = k.steps[i];
            if (s.set)
                GameTime::SetEffector(s.who, s.value);
            else
                GameTime::RemoveEffector(s.who);
            EXPECT_EQ(scale(), s.scale) << k.name << ", step " << i;
        }
        GameTime::ClearTimeEffectors();
    }
}

TEST_F(GameTimeTest, HitStopsAddUpAndEndByThemselves) {
    const float dt = 1.f / 32;  // exact in binary, so the count is exact too
    e.Frame(dt);                // a running frame sets gameDeltaTime
    GameTime::SetGlobalHitstop(0.125f);
    GameTime::SetGlobalHitstop(0.125f);
    EXPECT_TRUE(GameTime::isInHitStop());
    EXPECT_EQ(scale(), 0);
    int frames = 0;
    while (GameTime::isInHitStop() && frames < 100) {
        e.Frame(dt);
        frames++;
    }
    EXPECT_EQ(frames, 8) << "0.25 s of stop counted down by the last running frame's duration";
    EXPECT_EQ(scale(), 1);
}

TEST_F(GameTimeTest, HitStopEndingUnderAMenuKeepsTimeFrozen) {
    int menu;
    e.Frame(0.02f);
    GameTime::SetEffector(&menu, 0);
    GameTime::SetGlobalHitstop(0.02f);
    e.Frame(0.02f);
    EXPECT_FALSE(GameTime::isInHitStop());
    EXPECT_EQ(scale(), 0);
}

TEST_F(GameTimeTest, ClockStandsStillWhileFrozenAndRecentTimesIsBounded) {
    e.Frame(0.05f);
    EXPECT_NEAR(GameTime::time, 0.05f, 1e-6);
    int m;
    GameTime::SetEffector(&m, 0);
    for (int i = 0; i < 150; ++i) e.Frame(0.05f);
    EXPECT_NEAR(GameTime::time, 0.05f, 1e-6);
    EXPECT_NEAR(GameTime::gameDeltaTime, 0.05f, 1e-6);
    EXPECT_EQ(gt->recentTimes.size(), 100u);
    EXPECT_EQ(gt->recentTimes.back(), 0);
}

TEST_F(GameTimeTest, PhysicsStepsAreCountedAndTheTickerClearsAfterTheFrame) {
    int before = GameTime::fixedFrameCount;
    e.Frame(0.1f);
    EXPECT_EQ(GameTime::fixedFrameCount - before, 5);
    EXPECT_FALSE(GameTime::fixedFrameTicker);
}
