#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "frame/GameTime.h"
#include "tweens/SimpleAnimation.h"

using namespace Lyren;
using C = SimpleAnimation::Curve;

TEST(SimpleAnimationCurves, ExactValuesIncludingTheEnds) {
    struct Case {
        C curve;
        float t, want;
    } cases[] = {
        {C::Linear, 0.5f, 0.5f},
        {C::Accelerate, 0, 1.f / 1024},
        {C::Decelerate, 1, 0.9990234375f},
        {C::EaseInOut, 0, 1.f / 2048},
        {C::EaseInOut, 1, 1 - 1.f / 2048},
        {C::EaseOutIn, 0.25f, 0.4158203125f},
        {C::EaseOutIn, 0.5f, 0.528125f},
        {C::EaseOutIn, 1, 1},
        {C::Spring, 0, 0},
        {C::Spring, 1, 1 - std::exp(-5.f) * std::cos(20.f)},
        {C::SoftEaseInOut, 1, 1},
        {C::Linear, 2, 1},  // clamped
    };
    for (const Case& c : cases) {
        SimpleAnimation a(0, 1, 1, c.curve);
        EXPECT_NEAR(a.Evaluate(c.t), c.want, 2e-7f) << int(c.curve) << " at " << c.t;
    }
    SimpleAnimation spring(0, 1, 1, C::Spring);
    EXPECT_NEAR(spring.Evaluate(1), 0.99725f, 5e-6f);
}

TEST(SimpleAnimationCurves, CustomCurveMapsOntoTheRange) {
    SimpleAnimation a(2, 4, 1, eng::Curve::Linear(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(a.Evaluate(0.25f), 2.5f);
    a.SetFunction(C::Linear);
    EXPECT_FALSE(a.curve.has_value());

    SimpleAnimation broken(0, 1, 1, C::CustomCurve);
    eng::LogCapture log;
    EXPECT_EQ(broken.Evaluate(0.5f), 0);
    broken.Evaluate(0.7f);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1) << "reported once per run, not every frame";
}

TEST(SimpleAnimationCurves, QuantisedRunsSnapToTheNearestLevel) {
    SimpleAnimation a(0, 1, 1, C::Linear, false, false, 4);
    a.Animate(true);
    struct {
        float t, want;
    } cases[] = {{0.1f, 0}, {0.3f, 0.25f}, {0.625f, 0.5f}, {0.95f, 0.75f}};  // 0.625: tie keeps 0.5
    for (auto& c : cases) EXPECT_FLOAT_EQ(a.Evaluate(c.t), c.want) << c.t;
}

namespace {
// Tweens on the game clock, moved by hand.
struct GameClockTween : ::testing::Test {
    void SetUp() override { GameTime::time = 0; }
    void TearDown() override { GameTime::time = 0; }
    static void At(float t) { GameTime::time = t; }
};
}  // namespace

TEST_F(GameClockTween, LinearRunOverAQuarterSecond) {
    SimpleAnimation a(0, 1, 0.25f, C::Linear);
    int started = 0, finished = 0;
    a.started.AddListener(this, [&](SimpleAnimation&) { started++; });
    a.finished.AddListener(this, [&](SimpleAnimation&) { finished++; });
    a.Animate();
    At(0.125f);
    a.Update();
    EXPECT_FLOAT_EQ(a.value, 0.5f);
    EXPECT_TRUE(a.animating);
    At(0.3f);
    a.Update();
    EXPECT_FLOAT_EQ(a.value, 1);
    EXPECT_TRUE(a.justFinished);
    a.Update();
    EXPECT_FALSE(a.justFinished) << "the next evaluation clears it";
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
}

TEST_F(GameClockTween, AnimateWithoutOverrideLeavesARunOrAReachedTargetAlone) {
    SimpleAnimation a(0, 1, 1, C::Linear);
    a.Animate();
    At(0.5f);
    a.Animate(0.f, 1.f, false);  // running: ignored
    a.Update();
    EXPECT_FLOAT_EQ(a.value, 0.5f);
    a.Animate(true);  // override restarts from the start value
    a.Update();
    EXPECT_FLOAT_EQ(a.value, 0);

    SimpleAnimation idle(0, 1, 1, C::Linear);
    idle.value = 1;
    idle.Animate(0.f, 1.f, false);
    EXPECT_FALSE(idle.animating) << "the target equals the current value";
}

TEST_F(GameClockTween, ShakeStaysWithinItsAmplitudeAndEndsOnTheStart) {
    SimpleAnimation a(3, 0.05f, 1, C::Shake);
    a.Animate();
    for (int i = 1; i < 20; ++i) {
        At(i * 0.05f);
        a.Update();
        EXPECT_LE(std::fabs(a.value - 3), 0.05f);
    }
    At(1.5f);
    a.Update();
    EXPECT_EQ(a.value, 3);
    EXPECT_FALSE(a.animating);
}

TEST_F(GameClockTween, SetUpKeepsTheOldDurationForZeroAndDropsListeners) {
    SimpleAnimation a(0, 1, 0.7f, C::Decelerate);
    int calls = 0;
    a.finished.AddListener(this, [&](SimpleAnimation&) { calls++; });
    a.SetParams(0, 1, 0);
    EXPECT_EQ(a.duration, 0.7f);
    EXPECT_EQ(a.finished.ListenerCount(), 0u);
    a.Animate();
    a.ForceFinish();
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(a.value, 0.9990234375f) << "ForceFinish lands on the curve's end value";
}

TEST_F(GameClockTween, ARunOfNoLengthEndsAtOnceOnItsEndValue) {
    SimpleAnimation a(0, 1, 1, C::EaseInOut);
    a.Animate(0.f, 2.f, 0.f, true);
    a.Update();
    EXPECT_FALSE(std::isnan(a.value));
    EXPECT_FLOAT_EQ(a.value, 2 * (1 - 1.f / 2048));
    EXPECT_FALSE(a.animating);
}

TEST(SimpleAnimationClocks, EachKindReadsItsClock) {
    eng::Engine e;
    GameTime* gt = e.CreateObject("time")->AddComponent<GameTime>();
    (void)gt;
    SimpleAnimation game(0, 1, 1, C::Linear), real(0, 1, 1, C::Linear, false, true);
    SimpleAnimation fixed(0, 1, 1, C::Linear, true, false), scaledFrame(0, 1, 1, C::Linear);
    scaledFrame.SetTimeScale(GameTime::kind::Time);
    EXPECT_EQ(real.time, GameTime::kind::Unscaled);
    EXPECT_EQ(fixed.time, GameTime::kind::Fixed);
    EXPECT_EQ(SimpleAnimation(0, 1, 1, C::Linear, true, true).time, GameTime::kind::FixedUnscaled);
    for (auto* a : {&game, &real, &fixed, &scaledFrame}) a->Animate();
    for (int i = 0; i < 10; ++i) e.Frame(0.05f);
    e.time.timeScale = 0;
    for (int i = 0; i < 10; ++i) e.Frame(0.05f);
    for (auto* a : {&game, &real, &fixed, &scaledFrame}) a->Update();
    EXPECT_NEAR(game.value, 0.5f, 1e-4f) << "the game clock stands still while time is frozen";
    EXPECT_NEAR(real.value, 1, 1e-4f);
    EXPECT_NEAR(fixed.value, 0.5f, 1e-4f);
    EXPECT_EQ(scaledFrame.value, 0) << "the Time kind reads 0 and never advances";
    GameTime::ClearTimeEffectors();
    GameTime::time = 0;
}
