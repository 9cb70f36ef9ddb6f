#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "tweens/GlobalAnimator.h"
#include "tweens/SimpleAnimation.h"

using namespace Lyren;
using C = SimpleAnimation::Curve;

namespace {
// A scene with a runner; tweens run on the unscaled clock so frames move them directly.
struct Runner : ::testing::Test {
    eng::Engine e;
    GlobalAnimator* runner = nullptr;
    std::vector<float> got;
    void SetUp() override { runner = e.CreateObject("runner")->AddComponent<GlobalAnimator>(); }
    GlobalAnimator::Callback Record() {
        return [this](float v) { got.push_back(v); };
    }
};
}  // namespace

TEST_F(Runner, DeliversTheEndValueOnceAndLetsTheTweenGo) {
    SimpleAnimation a(0, 1, 0.1f, C::Linear, false, true);
    int finished = 0;
    GlobalAnimator::AnimateProperty(Record(), a);
    a.finished.AddListener(this, [&](SimpleAnimation&) { finished++; });
    for (int i = 0; i < 6; ++i) e.Frame(0.025f);
    ASSERT_EQ(got.size(), 4u) << "three running frames and the finishing one";
    EXPECT_FLOAT_EQ(got[0], 0.25f);
    EXPECT_FLOAT_EQ(got.back(), 1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(runner->IsRegistered(a));
    EXPECT_FALSE(a.finished.HasListener(runner)) << "the runner took its listener off";
}

TEST_F(Runner, ReRegisteringKeepsTheFirstCallbackAndRestarts) {
    SimpleAnimation a(0, 1, 1, C::Linear, false, true);
    std::vector<float> other;
    GlobalAnimator::AnimateProperty(Record(), a);
    e.Frame(0.5f);
    GlobalAnimator::AnimateProperty([&](float v) { other.push_back(v); }, a);
    e.Frame(0.25f);
    EXPECT_TRUE(other.empty());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FLOAT_EQ(got[1], 0.25f) << "restarted from its start value";
}

TEST_F(Runner, ClearAnimatorFinishesWithoutALastCall) {
    SimpleAnimation a(0, 1, 1, C::Linear, false, true);
    int finished = 0;
    GlobalAnimator::AnimateProperty(Record(), a);
    a.finished.AddListener(this, [&](SimpleAnimation&) { finished++; });
    e.Frame(0.5f);
    GlobalAnimator::ClearAnimator(a);
    e.Frame(0.5f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(runner->RegisteredCount(), 0u);
}

TEST_F(Runner, ASetUpInBetweenLeavesTheTweenRegistered) {
    // The set-up replaced the events, so the runner never hears of the finish.
    SimpleAnimation a(0, 1, 0.1f, C::Linear, false, true);
    GlobalAnimator::AnimateProperty(Record(), a);
    a.SetParams(0, 2, 0.1f);
    a.Animate(true);
    for (int i = 0; i < 5; ++i) e.Frame(0.05f);
    EXPECT_TRUE(runner->IsRegistered(a));
    EXPECT_FLOAT_EQ(got.back(), 2) << "it keeps receiving its end value";
}

TEST_F(Runner, ATweenDestroyedWhileRegisteredIsForgotten) {
    auto a = std::make_unique<SimpleAnimation>(0, 1, 1, C::Linear, false, true);
    GlobalAnimator::AnimateProperty(Record(), *a);
    e.Frame(0.1f);
    a.reset();
    e.Frame(0.1f);
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(runner->RegisteredCount(), 0u);
}

TEST_F(Runner, ASecondRunnerRemovesItselfAndTheFirstGoesOn) {
    eng::LogCapture log;
    GlobalAnimator* second = e.CreateObject("again")->AddComponent<GlobalAnimator>();
    EXPECT_EQ(GlobalAnimator::instance, runner);
    e.Frame(0.01f);
    EXPECT_TRUE(e.FindComponents<GlobalAnimator>().size() == 1);
    EXPECT_NE(e.FindComponent<GlobalAnimator>(), second);
    EXPECT_EQ(GlobalAnimator::instance, runner);
}

TEST_F(Runner, ARunnerThatGoesTakesItsListenersAlong) {
    SimpleAnimation a(0, 1, 0.1f, C::Linear, false, true);
    GlobalAnimator::AnimateProperty(Record(), a);
    e.DestroyImmediate(runner->object);
    EXPECT_EQ(GlobalAnimator::instance, nullptr);
    EXPECT_EQ(a.finished.ListenerCount(), 0u);
    eng::LogCapture log;
    GlobalAnimator::AnimateProperty(Record(), a);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1) << "no runner in the scene is reported";
}
