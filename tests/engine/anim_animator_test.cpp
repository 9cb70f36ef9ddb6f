#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/anim/AnimProperties.h"
#include "engine/anim/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"

using namespace eng;
using nlohmann::json;

namespace {
// Counts the operations called on its object by name.
struct Receiver : Component {
    std::vector<std::string> calls;
    bool OnMessage(std::string_view method, const std::any& arg) override {
        if (method != "Chirp" && method != "Finish") return false;
        calls.emplace_back(method);
        return true;
    }
};

std::shared_ptr<AnimatorController> Controller(const json& j) {
    auto c = std::make_shared<AnimatorController>();
    std::string error;
    EXPECT_TRUE(AnimatorController::FromJson(j, *c, error)) << error;
    return c;
}

// idle (looping, moves the child "Wing" up and down, chirps mid-pass) and shake (once, ends
// with Finish), with a trigger, a bool and an exit-time return.
json BirdJson() {
    return json::parse(R"({
      "parameters": [{"name": "Shake", "type": "trigger"}, {"name": "Show", "type": "bool"},
                     {"name": "Focus", "type": "int", "default": 2}],
      "default": "idle",
      "states": [
        {"name": "idle", "clip": {"duration": 0.5, "loop": true,
          "tracks": [{"target": "Wing", "property": "position.y", "curve": [[0, 0, 2, 2], [0.5, 1, 2, 2]]}],
          "events": [{"time": 0.25, "function": "Chirp"}]}},
        {"name": "shake", "clip": {"duration": 0.2,
          "tracks": [{"property": "rotation", "curve": [[0, 0], [0.2, 10]]}],
          "events": [{"time": 0.2, "function": "Finish"}]}},
        {"name": "shown"}
      ],
      "transitions": [
        {"from": "*", "to": "shake", "conditions": [{"param": "Shake"}]},
        {"from": "shake", "to": "idle", "exitTime": 1},
        {"from": "idle", "to": "shown", "conditions": [{"param": "Show"},
                                                      {"param": "Focus", "mode": "equals", "value": 1}]}
      ]
    })");
}

struct AnimatorTest : ::testing::Test {
    Engine e;
    Object* bird = nullptr;
    Object* wing = nullptr;
    Animator* animator = nullptr;
    Receiver* receiver = nullptr;
    void SetUp() override {
        bird = e.CreateObject("bird");
        wing = e.CreateObject("Wing", bird);
        receiver = bird->AddComponent<Receiver>();
        animator = bird->AddComponent<Animator>();
        animator->SetController(Controller(BirdJson()));
    }
    void Frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) e.Frame(dt);
    }
    int Count(const std::string& m) const {
        return int(std::count(receiver->calls.begin(), receiver->calls.end(), m));
    }
};
}  // namespace

TEST_F(AnimatorTest, ClipEventsFireOncePerPass) {
    struct Case {
        int frames;  // of 0.05 s; the loop is 0.5 s long with its event at 0.25 s
        int chirps;
    } cases[] = {{4, 0}, {5, 1}, {14, 1}, {15, 2}, {40, 4}};
    for (const Case& c : cases) {
        animator->Play("idle");
        receiver->calls.clear();
        Frames(c.frames);
        EXPECT_EQ(Count("Chirp"), c.chirps) << c.frames << " frames";
    }
    animator->Play("idle");
    receiver->calls.clear();
    animator->Advance(1.3f);  // one long step over three passes
    EXPECT_EQ(Count("Chirp"), 3);
}

TEST_F(AnimatorTest, TracksDriveChildrenAndOwnBindings) {
    Frames(5);  // 0.25 s into idle
    EXPECT_NEAR(wing->localPosition.y, 0.5f, 1e-4f);
    float seen = -1;
    animator->BindFloat("position.y", [&](float v) { seen = v; });
    Frames(1);
    EXPECT_NEAR(seen, 0.6f, 1e-4f) << "a bound name takes the track whatever its target";
    EXPECT_NEAR(wing->localPosition.y, 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, ATriggerTakesTheAnyStateTransitionOnceAndExitTimeReturns) {
    EXPECT_EQ(animator->GetCurrentState(), "idle");
    animator->SetTrigger("Shake");
    Frames(1);
    EXPECT_EQ(animator->GetCurrentState(), "shake");
    Frames(1);
    EXPECT_EQ(animator->GetCurrentState(), "shake") << "the trigger was used up";
    Frames(4);  // past 0.2 s of shake: Finish fires, then exit time 1 returns to idle
    EXPECT_EQ(animator->GetCurrentState(), "idle");
    EXPECT_EQ(Count("Finish"), 1);
    EXPECT_NEAR(bird->localRotation, 10, 1e-4f);

    animator->SetTrigger("Shake");
    animator->ResetTrigger("Shake");
    Frames(2);
    EXPECT_EQ(animator->GetCurrentState(), "idle");
}

TEST_F(AnimatorTest, AllConditionsMustHold) {
    animator->SetBool("Show", true);
    Frames(2);
    EXPECT_EQ(animator->GetCurrentState(), "idle") << "Focus is still 2";
    animator->SetInteger("Focus", 1);
    Frames(1);
    EXPECT_TRUE(animator->IsInState("shown"));
    EXPECT_EQ(animator->normalizedTime(), 1) << "a state without a clip is always complete";
}

TEST_F(AnimatorTest, UnscaledAnimatorsRunWhileTimeIsFrozen) {
    e.time.timeScale = 0;
    Frames(5);
    EXPECT_EQ(wing->localPosition.y, 0);
    animator->updateMode = Animator::UpdateMode::UnscaledTime;
    Frames(5);
    EXPECT_NEAR(wing->localPosition.y, 0.5f, 1e-4f);
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, SwitchingOnRestartsTheDefaultStateWithDefaultParameters) {
    animator->SetInteger("Focus", 7);
    animator->Play("shake");
    bird->SetActive(false);
    bird->SetActive(true);
    EXPECT_EQ(animator->GetCurrentState(), "idle");
    EXPECT_EQ(animator->GetInteger("Focus"), 2);
}

TEST_F(AnimatorTest, MisnamedStatesAndParametersAreReported) {
    LogCapture log;
    animator->Play("fly");
    animator->SetBool("Shake", true);  // a trigger, not a bool
    animator->SetFloat("Speed", 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_EQ(animator->GetCurrentState(), "idle");
}

TEST_F(AnimatorTest, ADestroyedTargetIsDroppedFromTheClip) {
    e.DestroyImmediate(wing);
    Frames(3);  // would write into the destroyed object otherwise (caught by the sanitizers)
    EXPECT_EQ(animator->GetCurrentState(), "idle");
    LogCapture log;
    animator->Play("idle");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "the missing object is reported on entry";
    animator->Play("idle");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "once";
}

TEST(AnimatorProperties, FadesSpritesCanvasGroupsAndRegisteredProperties) {
    Engine e;
    Object* panel = e.CreateObject("panel");
    auto* group = panel->AddComponent<CanvasGroup>();
    auto* sprite = e.CreateObject("Picture", panel)->AddComponent<SpriteRenderer>();
    sprite->color = Rgba(0.2f, 0.4f, 0.6f, 1);
    struct Beam : Component {
        float alpha = 1;
    };
    auto* beam = e.CreateObject("Beam", panel)->AddComponent<Beam>();
    AnimProperties::Register("beam.alpha", [](Object& o) -> FloatSetter {
        auto* b = o.GetComponent<Beam>();
        if (!b) return {};
        return [b](float v) { b->alpha = v; };
    });
    auto* animator = panel->AddComponent<Animator>();
    animator->SetController(Controller(json::parse(R"({"states": [{"name": "fade", "clip": {
        "tracks": [{"property": "canvasGroup.alpha", "curve": [[0, 1, -2, -2], [0.5, 0, -2, -2]]},
                   {"target": "Picture", "property": "sprite.alpha", "curve": [[0, 0.5]]},
                   {"target": "Beam", "property": "beam.alpha", "curve": [[0, 0.25]]}]}}]})")));
    for (int i = 0; i < 5; ++i) e.Frame(0.05f);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
    EXPECT_EQ(sprite->color, Rgba(0.2f, 0.4f, 0.6f, 0.5f)) << "only the opacity changes";
    EXPECT_EQ(beam->alpha, 0.25f);
    AnimProperties::Unregister("beam.alpha");
}
