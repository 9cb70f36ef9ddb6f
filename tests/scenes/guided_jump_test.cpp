// The guided jump in the game scene: the corner button darkens the view and plays its sequence,
// the sequence's last line has the demonstration show a jump, the backdrop lifts once that jump
// is released, and the button is ignored while the game is held or the archer flies.
#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "frame/InputCapture.h"
#include "generation/demo/Automation.h"
#include "scenes/SceneNames.h"
#include "scroller_scene.h"
#include "story/EventSequence.h"
#include "story/SequencePlayer.h"
#include "story/text/TextEngine.h"
#include "story/tutorials/Tutorial.h"

using namespace Lyren;
using State = Automation::CursorState;

namespace {

struct GuidedJump {
    ScrollerScene s;
    Tutorial* t = nullptr;
    int finished = 0;

    explicit GuidedJump(const char* name) : s(ScrollerScene::Attempt(3), name) {
        t = s.e.FindComponent<Tutorial>();
        if (t && t->automation)
            t->automation->automationFinished.AddListener(this, [this] { ++finished; });
        s.Run(150);  // the screens are written over their frames
    }
    float shade() const { return t->background->color.a; }
    SequencePlayer& player() { return *t->player; }
    // The corner button, pressed and let go as a player does.
    void PressButton() {
        s.e.input.PointerDown({15, 305});
        s.Run(1);
        s.e.input.PointerUp({15, 305});
        s.Run(1);
    }
    // Each line: a tap ends the typing, a tap moves on.
    void TapThroughLines() {
        for (int i = 0; i < 20 && player().playing(); ++i) {
            s.Run(10);
            player().textEngine->Proceed();
            s.Run(2);
            player().textEngine->Proceed();
        }
    }
};

}  // namespace

TEST(GuidedJump, TheButtonDarkensTheViewAndItsSequenceEndsInADemonstratedJumpThatLiftsTheShade) {
    GuidedJump g("guided-jump");
    ASSERT_NE(g.t, nullptr);
    ASSERT_NE(g.t->background, nullptr);
    ASSERT_NE(g.t->sequence, nullptr);
    EXPECT_EQ(g.shade(), 0) << "unseen until called up";

    g.PressButton();
    EXPECT_TRUE(g.player().playing());
    EXPECT_EQ(g.player().currentSequence, g.t->sequence);
    EXPECT_TRUE(g.s.hub().isInMenu()) << "the explanation holds the game";
    g.s.Run(40);
    EXPECT_NEAR(g.shade(), 0.8f * g.t->backgroundColor.a, 1e-4f);

    // Pressed again while it explains: nothing starts over.
    g.s.Run(30);
    g.player().textEngine->Proceed();  // the first line typed out
    const int at = g.player().eventIndex;
    g.PressButton();
    EXPECT_EQ(g.player().eventIndex, at);

    g.TapThroughLines();
    ASSERT_FALSE(g.player().playing());
    Automation& a = *g.t->automation;
    EXPECT_NE(a.myState, State::none) << "the last line has the hand show a jump";
    EXPECT_FALSE(g.s.hub().isInMenu());
    EXPECT_TRUE(g.s.hub().input->pauseManualInput);
    EXPECT_GT(g.shade(), 0.7f) << "the view stays dark while the hand shows the jump";

    bool flew = false;
    for (int i = 0; i < 400 && g.finished == 0; ++i) {
        g.s.Run(1);
        if (g.s.archer().isInFlight() && !flew) {
            flew = true;
            // In flight the button does nothing.
            g.PressButton();
            EXPECT_FALSE(g.player().playing());
        }
    }
    EXPECT_TRUE(flew);
    ASSERT_EQ(g.finished, 1);
    g.s.Run(40);
    EXPECT_NEAR(g.shade(), 0, 1e-4f) << "lifted once the demonstrated jump was released";
    EXPECT_FALSE(g.s.hub().input->pauseManualInput);

    // Landed, it can be called up again.
    for (int i = 0; i < 600 && g.s.archer().isInFlight(); ++i) g.s.Run(1);
    g.s.Run(30);
    g.PressButton();
    EXPECT_TRUE(g.player().playing());
    EXPECT_EQ(g.player().eventIndex, 0);
}

TEST(GuidedJump, LeftMidWayTheSceneComesBackFreeAndItsButtonWorks) {
    GuidedJump g("guided-jump-left");
    ASSERT_NE(g.t, nullptr);
    g.PressButton();
    g.TapThroughLines();
    g.s.Run(70);  // the hand is dragging
    ASSERT_EQ(g.t->automation->myState, State::drag);

    g.s.e.LoadSceneNow(Scenes::kGame);
    g.s.Run(150);
    auto* again = g.s.e.FindComponent<Tutorial>();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(g.s.hub().isInMenu());
    EXPECT_FALSE(g.s.hub().input->pauseManualInput);
    EXPECT_EQ(again->background->color.a, 0);
    g.t = again;
    g.PressButton();
    EXPECT_TRUE(again->player->playing());
    g.TapThroughLines();
    EXPECT_NE(again->automation->myState, State::none);
}

TEST(GuidedJump, PressedAgainWhileTheHandHoversItExplainsAgainAndShowsOneJump) {
    GuidedJump g("guided-jump-again");
    ASSERT_NE(g.t, nullptr);
    g.PressButton();
    g.TapThroughLines();
    g.s.Run(10);
    ASSERT_EQ(g.t->automation->myState, State::hover);
    // Counted by the archer until her landing is saved.
    auto jumps = [&] { return g.s.save().jumps + g.s.archer().jumps(); };
    const int before = jumps();

    // The archer stands and nothing holds the game: the button starts the explanation over.
    g.PressButton();
    EXPECT_TRUE(g.player().playing());
    EXPECT_EQ(g.player().eventIndex, 0);
    g.TapThroughLines();
    for (int i = 0; i < 600 && !(g.finished > 0 && !g.s.archer().isInFlight()); ++i) g.s.Run(1);
    g.s.Run(60);
    EXPECT_EQ(g.finished, 1);
    EXPECT_EQ(jumps(), before + 1) << "one jump shown, not two";
    EXPECT_NEAR(g.shade(), 0, 1e-4f);
    EXPECT_FALSE(g.s.hub().input->pauseManualInput);
}
