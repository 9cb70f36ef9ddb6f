#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UITree.h"
#include "sound/SoundFixture.h"
#include "tweens/feedback/ButtonFeedback.h"

using namespace Lyren;
using Type = ButtonFeedback::ButtonType;

namespace {

// A button pinned by its top-left corner, so shrinking it towards its pivot would pull its
// middle towards that corner; game time stands still, as under an open menu. Four clips of distinct
// constant levels tell from the effects mix which one sounded.
struct Feedback : test::SoundTest {
    static constexpr float kFrame = 0.05f;
    eng::Object* canvas = nullptr;
    eng::Button* button = nullptr;
    ButtonFeedback* fb = nullptr;
    eng::ClipPtr clips[4] = {test::Constant("forward", 0.1f), test::Constant("back", 0.2f),
                             test::Constant("neutral", 0.3f), test::Constant("bump", 0.4f)};

    Feedback() {
        eng::SetLogEcho(false);
        e.time.timeScale = 0;
        e.GetModule<eng::Renderer>();
        for (const auto& c : clips) Add(c, ClipMeta::ClipCategory::UI, 1);
        canvas = e.CreateObject("canvas");
        canvas->AddComponent<eng::Canvas>();
        eng::Object* o = e.CreateObject("button", canvas);
        o->AddComponent<eng::RectTransform>()->Place({0, 1}, {40, 20}, {30, -50});
        o->AddComponent<eng::UIImage>();
        button = o->AddComponent<eng::Button>();
        fb = o->AddComponent<ButtonFeedback>();
        fb->good = clips[0];
        fb->back = clips[1];
        fb->neutral = clips[2];
        fb->bad = clips[3];
        fb->tuning.press = {0.8f, 0.1f, SimpleAnimation::Curve::Linear};
        fb->tuning.release = {1, 0.2f, SimpleAnimation::Curve::Linear};
        e.Frame(kFrame);
    }
    eng::Rect2 Rect() {
        for (const eng::UINode& n : eng::CollectAllNodes(e, {180, 320}))
            if (n.object == button->object) return n.pictureRect();
        ADD_FAILURE() << "the button is not laid out";
        return {};
    }
    eng::Vec2 Middle() {
        eng::Rect2 r = Rect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Pixels off the rest size (40 × 20), an even number each way.
    eng::Vec2 Size() { return {Rect().width, Rect().height}; }
};

TEST_F(Feedback, AHeldButtonShrinksAboutItsMiddleAndSpringsBackWhenLetGo) {
    const eng::Vec2 middle = Middle();
    EXPECT_FLOAT_EQ(Rect().width, 40);
    e.input.PointerDown(middle);
    e.Frame(kFrame);
    EXPECT_TRUE(fb->held());
    // Press 1 → 0.8 over 0.1 s, then held there however long the finger stays.
    const std::pair<float, eng::Vec2> pressed[] = {
        {0.9f, {36, 18}}, {0.8f, {32, 16}}, {0.8f, {32, 16}}, {0.8f, {32, 16}}};
    for (auto [factor, size] : pressed) {
        e.Frame(kFrame);
        EXPECT_NEAR(fb->squeeze(), factor, 1e-4f);
        EXPECT_EQ(Size(), size);
        EXPECT_EQ(Middle(), middle);
    }
    EXPECT_EQ(button->object->localScale, eng::Vec3(1, 1, 1)) << "labels keep their pixels";

    e.input.PointerUp(middle);
    e.Frame(kFrame);
    EXPECT_FALSE(fb->held());
    // Release 0.8 → 1 over 0.2 s, then exactly the button's own size and place again.
    const std::pair<float, float> released[] = {{0.85f, 34}, {0.9f, 36}, {0.95f, 38}, {1, 40}};
    for (auto [factor, width] : released) {
        e.Frame(kFrame);
        EXPECT_NEAR(fb->squeeze(), factor, 1e-4f);
        EXPECT_EQ(Size().x, width);
        EXPECT_EQ(Middle(), middle);
    }
    e.Frame(kFrame);
    auto* rt = button->object->GetComponent<eng::RectTransform>();
    EXPECT_EQ(rt->sizeDelta, eng::Vec2(40, 20));
    EXPECT_EQ(rt->anchoredPosition, eng::Vec2(30, -50));
}

TEST_F(Feedback, AClickPlaysTheClipOfTheButtonsKindOnTheEffectsSourceOnly) {
    const std::pair<Type, float> cases[] = {
        {Type::forward, 0.1f}, {Type::back, 0.2f}, {Type::neutral, 0.3f}, {Type::bump, 0.4f}};
    for (auto [type, level] : cases) {
        hub->SFXSource->Stop();
        fb->type = type;
        button->Click();
        EXPECT_NEAR(Mix(), level, 1e-4f) << "kind " << int(type);
        EXPECT_TRUE(hub->SFXSource->isPlaying());
        EXPECT_FALSE(hub->UISource->isPlaying());
    }
    hub->SFXSource->Stop();
    fb->type = Type(7);
    button->Click();
    EXPECT_FALSE(hub->SFXSource->isPlaying()) << "a kind outside the four plays nothing";
}

TEST_F(Feedback, APressThatTurnsIntoADragOrADisabledButtonLeavesNoSqueezeOrSound) {
    const eng::Vec2 middle = Middle();
    e.input.PointerDown(middle);
    e.Frame(kFrame);
    e.Frame(kFrame);
    e.input.PointerMove(middle + eng::Vec2(0, 8));
    e.Frame(kFrame);
    EXPECT_FALSE(fb->held()) << "the drag lets go of the button";
    for (int i = 0; i < 8; ++i) e.Frame(kFrame);
    e.input.PointerUp(middle + eng::Vec2(0, 8));
    e.Frame(kFrame);
    EXPECT_EQ(Size(), eng::Vec2(40, 20));
    EXPECT_FALSE(hub->SFXSource->isPlaying());

    button->interactable = false;
    e.input.PointerDown(middle);
    e.Frame(kFrame);
    e.Frame(kFrame);
    EXPECT_FALSE(fb->held());
    EXPECT_EQ(Size(), eng::Vec2(40, 20));
    e.input.PointerUp(middle);
    e.Frame(kFrame);
    EXPECT_FALSE(hub->SFXSource->isPlaying());
}

TEST_F(Feedback, AButtonHiddenWhileHeldComesBackAtRestAndAMirroredOneStaysMirrored) {
    button->object->localScale = {-1, 1, 1};
    const eng::Vec2 middle = Middle();
    e.input.PointerDown(middle);
    e.Frame(kFrame);
    e.Frame(kFrame);
    EXPECT_EQ(Size(), eng::Vec2(36, 18));
    EXPECT_EQ(Middle(), middle);
    canvas->SetActive(false);
    e.input.PointerUp(middle);
    e.Frame(kFrame);
    canvas->SetActive(true);
    e.Frame(kFrame);
    EXPECT_EQ(button->object->localScale, eng::Vec3(-1, 1, 1));
    EXPECT_EQ(Size(), eng::Vec2(40, 20));
    EXPECT_EQ(Middle(), middle);
    EXPECT_FALSE(fb->held());
}

TEST(ButtonFeedbackTuning, TheAuthoredFileReadsCleanlyAndNamesClipsOfTheTable) {
    eng::LogCapture log;
    nlohmann::json j;
    ASSERT_TRUE(eng::ReadJsonAsset("ui/button_feedback.json", j, "button feedback"));
    ButtonFeedback::Tuning t;
    ButtonFeedback::ReadTuning(j, "button_feedback.json", t);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    EXPECT_LT(t.press.scale, 1);
    EXPECT_FLOAT_EQ(t.release.scale, 1);

    eng::Engine e;
    SoundHub* hub = SoundHub::Create(e);
    for (const std::string& name : t.clips) {
        eng::ClipPtr clip = hub->Clip(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_TRUE(hub->GetClipMeta(clip)) << name << " is in the clip table";
    }
}

TEST(ButtonFeedbackTuning, UnusableFieldsAreLoggedByFileAndKeepWhatWasThere) {
    eng::LogCapture log;
    ButtonFeedback::Tuning t;
    t.press = {0.9f, 0.06f, SimpleAnimation::Curve::Decelerate};
    t.clips[2] = "ui_click";
    auto j = nlohmann::json::parse(R"({
        "press": {"scale": -1, "duration": "fast", "curve": "Wobble"},
        "release": 3,
        "clips": {"forward": "ui_forward", "neutral": 5}
    })");
    ButtonFeedback::ReadTuning(j, "broken.json", t);
    EXPECT_FLOAT_EQ(t.press.scale, 0.9f);
    EXPECT_FLOAT_EQ(t.press.duration, 0.06f);
    EXPECT_EQ(t.press.curve, SimpleAnimation::Curve::Decelerate);
    EXPECT_EQ(t.clips[0], "ui_forward");
    EXPECT_EQ(t.clips[2], "ui_click");
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 7);
    EXPECT_EQ(log.Count("broken.json"), 7);
}

}  // namespace
