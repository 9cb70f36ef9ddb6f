// The jump demonstration in the game scene: the cursor's phases, the player's touches held back
// while it plays and given back however it ends, and the searched jump to a tuft above.
#include "generation/demo/Automation.h"

#include <gtest/gtest.h>

#include <vector>

#include "archer/Contact.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/InputCapture.h"
#include "generation/TrajectoryMapper.h"
#include "scroller_scene.h"

using namespace Lyren;
using State = Automation::CursorState;

namespace {

struct Demo {
    ScrollerScene s;
    Automation* a = nullptr;
    int finished = 0;
    std::vector<State> states;  // each phase once, in the order entered

    explicit Demo(const SaveData& saved, const char* name) : s(saved, name) {
        a = s.e.FindComponent<Automation>();
        if (a) a->automationFinished.AddListener(this, [this] { ++finished; });
    }
    InputCapture& capture() { return *s.hub().input; }
    // Runs frames until `done` or `limit`, noting each phase entered.
    template <class F>
    void RunUntil(F done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) {
            s.Run(1);
            if (states.empty() || states.back() != a->myState) states.push_back(a->myState);
        }
    }
    void RunToEnd() {
        RunUntil([&] { return a->myState == State::none; }, 600);
    }
};

// Ground along the bottom and a ledge of grass up to the right, in reach of one jump.
SaveData LedgeAttempt() {
    SaveData saved = ScrollerScene::Attempt(3);
    saved.world.screens[0] = ScreenFromRows({
        ".......###",
        "..........",
        "..........",
        "..........",
        "..........",
        "##########",
    });
    return saved;
}

}  // namespace

TEST(Automation, AGivenJumpHoversDragsAndReleasesHoldingThePlayersTouchesUntilItsFadeEnds) {
    Demo d(ScrollerScene::Attempt(3), "automation-given");
    ASSERT_NE(d.a, nullptr);
    d.s.Run(30);
    EXPECT_EQ(d.a->myState, State::hover) << "waits, unseen, until a jump is asked for";
    EXPECT_EQ(d.a->renderer->color.a, 0);
    EXPECT_FALSE(d.capture().pauseManualInput);

    bool flew = false;
    d.a->BeginAutomatedJump({0, 0.5f}, {0.3f, -0.8f});
    EXPECT_TRUE(d.capture().pauseManualInput);
    d.RunUntil(
        [&] {
            flew = flew || d.s.archer().isInFlight();
            // Held for the whole of the jump, the release fade included.
            if (d.a->myState != State::none) {
                EXPECT_TRUE(d.capture().pauseManualInput);
            }
            return d.a->myState == State::none;
        },
        600);
    EXPECT_EQ(d.states,
              (std::vector<State>{State::hover, State::drag, State::release, State::none}));
    EXPECT_TRUE(flew) << "the archer took the simulated drag as a player's";
    EXPECT_EQ(d.finished, 1);
    EXPECT_FALSE(d.capture().pauseManualInput);
    EXPECT_NEAR(d.a->renderer->color.a, 0, 1e-4f) << "faded out";
    d.s.Run(400);
    EXPECT_EQ(d.finished, 1) << "raised once a jump";
    EXPECT_FALSE(d.s.archer().isInFlight());
}

TEST(Automation, AJumpBegunDuringAnotherStartsOverFromTheHoverAndFinishesOnce) {
    Demo d(ScrollerScene::Attempt(3), "automation-restart");
    d.s.Run(30);
    d.a->BeginAutomatedJump({0, 0.5f}, {0.3f, -0.8f});
    d.RunUntil([&] { return d.a->myState == State::drag; }, 200);
    ASSERT_EQ(d.a->myState, State::drag);
    d.a->BeginAutomatedJump({0, 0.5f}, {-0.3f, -0.8f});
    EXPECT_EQ(d.a->myState, State::hover);
    d.RunToEnd();
    EXPECT_EQ(d.finished, 1);
    EXPECT_FALSE(d.capture().pauseManualInput);
}

TEST(Automation, ThePlayersTouchesComeBackWhenTheDemonstrationIsSwitchedOffOrItsSceneGoes) {
    {
        Demo d(ScrollerScene::Attempt(3), "automation-off");
        d.s.Run(30);
        d.a->BeginAutomatedJump({0, 0.5f}, {0.3f, -0.8f});
        d.s.Run(70);
        ASSERT_EQ(d.a->myState, State::drag);
        d.a->object->SetActive(false);
        EXPECT_FALSE(d.capture().pauseManualInput);
        EXPECT_EQ(d.finished, 0);
    }
    {
        Demo d(ScrollerScene::Attempt(3), "automation-scene");
        d.s.Run(30);
        d.a->BeginAutomatedJump({0, 0.5f}, {0.3f, -0.8f});
        d.s.Run(70);
        // The capture and the demonstration go together, in whichever order.
        d.s.e.LoadSceneNow(Scenes::kGame);
        d.s.Run(2);
        EXPECT_FALSE(d.s.hub().input->pauseManualInput);
    }
}

TEST(Automation, ASearchedJumpGoesForATuftAboveTheArcherAndLandsOnIt) {
    Demo d(LedgeAttempt(), "automation-search");
    d.s.Run(150);  // the screen is written over its frames
    ASSERT_FALSE(d.s.archer().isInFlight());
    const float y = d.s.archer().object->position().y;
    d.a->BeginSearch();
    ASSERT_FALSE(d.a->higherContacts.empty());
    for (Contact* c : d.a->higherContacts) EXPECT_GT(c->object->position().y, y);
    EXPECT_EQ(d.a->mapper->target, d.a->higherContacts.front()->object);
    EXPECT_FALSE(d.capture().pauseManualInput) << "searching holds nothing back yet";

    d.RunUntil([&] { return d.a->myState == State::hover; }, 400);
    ASSERT_EQ(d.a->myState, State::hover) << "a launch was found";
    Contact* target = d.a->higherContacts[size_t(d.a->hcIndex)];
    d.RunToEnd();
    d.s.Run(300);
    EXPECT_EQ(d.s.archer().contact(), target);
    EXPECT_EQ(d.finished, 1);
}

TEST(Automation, WithNoTuftAboveTheSearchKeepsLookingWithoutJumping) {
    // One screen: nothing is written above it.
    Demo d(ScrollerScene::Attempt(1), "automation-none-above");
    d.s.Run(150);
    d.a->BeginSearch();
    d.s.Run(60);
    EXPECT_EQ(d.a->myState, State::search);
    EXPECT_TRUE(d.a->higherContacts.empty());
    EXPECT_FALSE(d.s.archer().isInFlight());
    EXPECT_FALSE(d.capture().pauseManualInput);
}
