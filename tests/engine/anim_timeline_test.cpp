#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/anim/Timeline.h"

using namespace eng;

namespace {
// The component whose named steps the timeline calls.
struct Swoop : Component {
    std::vector<std::string> steps;
    std::vector<float> args;  // -1 for a step without one
    bool OnMessage(std::string_view method, const std::any& arg) override {
        if (method != "SetBirdPosition" && method != "DisableControl" && method != "MoveLyren" &&
            method != "EnableControl")
            return false;
        steps.emplace_back(method);
        const float* f = std::any_cast<float>(&arg);
        args.push_back(f ? *f : -1);
        return true;
    }
};

std::shared_ptr<TimelineAsset> Asset(const char* text) {
    auto a = std::make_shared<TimelineAsset>();
    std::string error;
    EXPECT_TRUE(TimelineAsset::FromJson(nlohmann::json::parse(text), *a, error)) << error;
    return a;
}

const char* kSwoop = R"({
  "steps": [{"time": 0.3, "step": "MoveLyren", "arg": 1},
            {"time": 0, "step": "SetBirdPosition"}, {"time": 0, "step": "DisableControl"},
            {"time": 0.6, "step": "EnableControl"}],
  "clip": {"tracks": [{"target": "Bird", "property": "position.x",
                       "curve": [[0, 0, 1, 1], [0.6, 0.6, 1, 1]]}]}
})";

struct TimelineTest : ::testing::Test {
    Engine e;
    Object* power = nullptr;
    Object* bird = nullptr;
    Swoop* swoop = nullptr;
    Timeline* director = nullptr;
    int stops = 0;
    void SetUp() override {
        power = e.CreateObject("power");
        bird = e.CreateObject("Bird", power);
        swoop = power->AddComponent<Swoop>();
        director = power->AddComponent<Timeline>();
        director->target = swoop;
        director->SetAsset(Asset(kSwoop));
        director->stopped.AddListener(this, [this] { stops++; });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Frame(0.05f);
    }
};
}  // namespace

TEST_F(TimelineTest, StepsRunInOrderOnTheUnscaledClockWhileTimeIsFrozen) {
    e.time.timeScale = 0;
    director->updateMode = Timeline::UpdateMode::Unscaled;
    director->Play();
    Frames(5);
    EXPECT_EQ(swoop->steps, (std::vector<std::string>{"SetBirdPosition", "DisableControl"}));
    Frames(2);
    EXPECT_EQ(swoop->steps.back(), "MoveLyren");
    EXPECT_EQ(swoop->args.back(), 1) << "numbers arrive as floats";
    EXPECT_NEAR(bird->localPosition.x, 0.35f, 1e-4f) << "the clip moves the bird meanwhile";
    Frames(10);
    EXPECT_EQ(swoop->steps, (std::vector<std::string>{"SetBirdPosition", "DisableControl",
                                                      "MoveLyren", "EnableControl"}));
    EXPECT_FALSE(director->isPlaying());
    EXPECT_EQ(stops, 1);
    EXPECT_NEAR(bird->localPosition.x, 0.6f, 1e-4f);
}

TEST_F(TimelineTest, AScaledTimelineWaitsWhileTimeIsFrozen) {
    e.time.timeScale = 0;
    director->Play();
    Frames(20);
    EXPECT_EQ(swoop->steps.size(), 2u) << "only the steps at time 0";
    EXPECT_TRUE(director->isPlaying());
    EXPECT_EQ(director->time(), 0);
}

TEST_F(TimelineTest, StopAndReplay) {
    director->Play();
    Frames(8);
    director->Stop();
    EXPECT_EQ(stops, 1);
    Frames(10);
    EXPECT_EQ(swoop->steps.size(), 3u);
    director->Play();
    Frames(20);
    EXPECT_EQ(swoop->steps.size(), 7u) << "a replay calls every step again";
}

TEST_F(TimelineTest, StepsWithoutReceiverAreReported) {
    director->SetAsset(Asset(R"({"steps": [{"time": 0, "step": "Fly"}]})"));
    LogCapture log;
    director->Play();
    Frames(1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Fly"));
}
