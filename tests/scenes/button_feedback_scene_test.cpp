// The feedback on the real buttons of a play scene: the bag opens the inventory, whose back
// button is pressed by the pointer while the game stands still under the open menu.
#include <gtest/gtest.h>

#include "ItemsScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/UITree.h"
#include "tweens/feedback/ButtonFeedback.h"

using Lyren::ButtonFeedback;

namespace {

// Finds a scene object in the laid-out interface, so that a press goes through the pointer and the
// layout instead of calling the button directly.
struct FeedbackInScene : ItemsScene {
    // The middle of `o` in picture pixels (y up), as the pointer reaches it.
    eng::Vec2 Middle(const eng::Object* o) {
        // Nodes are collected anew on each call for the picture's present size, so a squeezed
        // button is found at the size it has now.
        const eng::Image& pic = e.GetModule<eng::Renderer>().mainPicture();
        for (const eng::UINode& n :
             eng::CollectAllNodes(e, {float(pic.width()), float(pic.height())}))
            if (n.object == o) return n.pictureRect().center();
        // Marks the test failed but lets it go on, with the zero point as the answer.
        ADD_FAILURE() << o->name << " is not laid out";
        return {};
    }
    float Width(const eng::Object* o) {
        const eng::Image& pic = e.GetModule<eng::Renderer>().mainPicture();
        for (const eng::UINode& n :
             eng::CollectAllNodes(e, {float(pic.width()), float(pic.height())}))
            if (n.object == o) return n.pictureRect().width;
        return 0;
    }
    // Press and release get a frame each, so the scene sees the button held before it is let go.
    void Tap(const eng::Object* o) {
        eng::Vec2 at = Middle(o);
        e.input.PointerDown(at);
        Frames(1);
        e.input.PointerUp(at);
        Frames(1);
    }
    eng::AudioSource& effects() { return *sys().SFXSource; }
};

TEST_F(FeedbackInScene, EveryButtonOfTheSceneHasItsFeedbackWithItsClips) {
    Load();
    menu().Open();
    Frames(2);
    int buttons = 0;
    for (eng::Button* b : e.FindComponents<eng::Button>()) {
        ++buttons;
        auto* fb = b->object->GetComponent<ButtonFeedback>();
        // Stops the test here, because the next lines read through the pointer.
        ASSERT_TRUE(fb) << b->object->name << " has no feedback";
        EXPECT_EQ(fb->button, b);
        EXPECT_TRUE(fb->ClipOf(fb->type)) << b->object->name;
    }
    EXPECT_GE(buttons, 4) << "the bag, the inventory's use and back, and its entries";
}

TEST_F(FeedbackInScene,
       PressingTheInventorysBackSqueezesItWhileTimeStandsStillThenSoundsAndCloses) {
    Load();
    Tap(e.FindObject("Bag Button"));
    ASSERT_TRUE(menu().isOpen());
    Frames(10);
    // Cuts off whatever the bag's tap left sounding, so that the silence checked below speaks for
    // the back button alone.
    effects().Stop();

    eng::Object* back = e.FindObject("Back");
    ASSERT_TRUE(back);
    auto* fb = back->GetComponent<ButtonFeedback>();
    ASSERT_TRUE(fb);
    EXPECT_EQ(fb->type, ButtonFeedback::ButtonType::back);
    // Middle and width are taken before the press, as the measures the squeeze is compared with.
    const eng::Vec2 middle = Middle(back);
    const float width = Width(back);
    const float gameClock = Lyren::GameTime::time;
    e.input.PointerDown(middle);
    Frames(5);
    EXPECT_EQ(Lyren::GameTime::time, gameClock) << "the menu holds the game";
    EXPECT_TRUE(fb->held());
    EXPECT_NEAR(Width(back), width * fb->tuning.press.scale, 2.f);
    // The two pixels of tolerance above could let an unchanged width pass if the squeeze is
    // slight, so shrinking is checked on its own.
    EXPECT_LT(Width(back), width);
    // It shrinks about its own middle, so the release at the same point still lands on it.
    EXPECT_EQ(Middle(back), middle);
    EXPECT_FALSE(effects().isPlaying()) << "the sound waits for the click";

    e.input.PointerUp(middle);
    Frames(1);
    EXPECT_TRUE(effects().isPlaying());
    EXPECT_FALSE(menu().isOpen());
}

}  // namespace
