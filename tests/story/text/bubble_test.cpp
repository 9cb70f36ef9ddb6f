#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "story/text/SpeechBubble.h"
#include "story/text/TextContent.h"

using namespace Lyren;

namespace {
// A bubble as the game builds it and an archer to come near it.
struct BubbleTest : ::testing::Test {
    eng::Engine e;
    eng::Object* archer = nullptr;
    SpeechBubble* bubble = nullptr;

    void SetUp() override {
        eng::SetLogEcho(false);
        archer = e.CreateObject("Archer");
        archer->tag = "Player";
        eng::LogCapture log;
        bubble = BuildSpeechBubble(e);
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << "the picture and the controller are found";
        EXPECT_NE(bubble->renderer->sprite, nullptr);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) e.Frame(0.02f);
    }
    float alpha() const { return bubble->renderer->color.a; }
    const std::string& state() const { return bubble->animator->GetCurrentState(); }
    float pictureScale() const { return bubble->renderer->object->localScale.x; }
};
}  // namespace

TEST_F(BubbleTest, FadesInAsTheArcherComesNear) {
    struct Case {
        float distance, opacity;
    };
    // Invisible from a unit away, whole from half a unit, and on past 1 when nearer still.
    const Case cases[] = {{0.75f, 0.5f}, {0.25f, 1.5f}, {1, 0}, {0.5f, 1}, {2, -2}};
    archer->localPosition = {0.3f, -0.2f, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Measured in the plane, whichever way the archer stands from it.
        bubble->object->localPosition = {0.3f + 0.6f * c.distance, -0.2f - 0.8f * c.distance, 5};
        Step();
        EXPECT_NEAR(alpha(), c.opacity, 1e-5f);
        EXPECT_FLOAT_EQ(bubble->renderer->color.r, 1);
    }
    // A linked archer wins over the tagged one.
    eng::Object* other = e.CreateObject("Other");
    other->localPosition = bubble->object->localPosition;
    bubble->archer = other;
    Step();
    EXPECT_FLOAT_EQ(alpha(), 2);
}

TEST_F(BubbleTest, AForcedBubbleIsOpaqueAndShowsBeforeItsFirstFrame) {
    bubble->forceShow = true;
    bubble->object->localPosition = {5, 0, 0};
    Step();
    EXPECT_FLOAT_EQ(alpha(), 1);
    EXPECT_TRUE(bubble->animator->GetBool("Showing"));
    Step(15);
    EXPECT_EQ(state(), "Shown");
    EXPECT_FLOAT_EQ(pictureScale(), 1);
}

TEST_F(BubbleTest, FlagsSetFromOutsideBecomeOneShowAndOneShake) {
    Step();
    EXPECT_EQ(state(), "Hidden");
    EXPECT_FLOAT_EQ(pictureScale(), 0);
    bubble->showBool = true;
    Step();
    EXPECT_FALSE(bubble->showBool);
    EXPECT_TRUE(bubble->animator->GetBool("Showing"));
    Step(15);
    EXPECT_EQ(state(), "Shown");

    bubble->shakeTrigger = true;
    Step(2);
    EXPECT_FALSE(bubble->shakeTrigger);
    EXPECT_EQ(state(), "Shaking");
    Step(20);
    EXPECT_EQ(state(), "Shown") << "one shake, then still";
    EXPECT_FLOAT_EQ(bubble->renderer->object->localPosition.x, 0);

    bubble->Hide();
    Step(15);
    EXPECT_EQ(state(), "Hidden");
    EXPECT_FLOAT_EQ(pictureScale(), 0);
}
