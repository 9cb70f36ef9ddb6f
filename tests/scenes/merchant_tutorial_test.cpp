// The staged first meeting with the merchant: only on the third screen of the first built-in
// world, the merchant put on its standing spot, the game held and the hint shown once the archer
// stands, and the tap on the merchant ending it for good.
#include <gtest/gtest.h>

#include "creatures/Merchant.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "scroller_scene.h"
#include "story/tutorials/RavenTutorial.h"
#include "world/records/DataLibrary.h"

using namespace Lyren;

namespace {
SaveData FirstWorldAttempt(int screenIndex, bool met) {
    SaveData saved = ScrollerScene::Attempt(4, screenIndex);
    const DataLibrary lib = DataLibrary::LoadFromAssets();
    if (!lib.worlds.empty()) saved.world.id = lib.worlds.front().GUID;
    saved.allWorldData[saved.world.id] = {};
    saved.metMerchant = met;
    // A ledge for the merchant to stand on, in the rows its spot is looked for in.
    for (Screen& sc : saved.world.screens)
        for (int x = 6; x < Screen::w; ++x) sc.GetBlock({x, 3})->kind = Block::Kind::filled;
    return saved;
}
}  // namespace

TEST(MerchantTutorial,
     OnTheFirstWorldsThirdScreenTheMerchantWaitsOnItsSpotAndTheGameHoldsUntilItIsTapped) {
    ScrollerScene s(FirstWorldAttempt(2, false), "merchant-tutorial");
    s.Run(150);
    auto* t = s.e.FindComponent<RavenTutorial>();
    ASSERT_NE(t, nullptr);
    Merchant* m = s.hub().merchant;
    eng::Vec2 spot;
    ASSERT_TRUE(t->merchantPos(spot));
    EXPECT_TRUE(m->object->activeSelf()) << "the meeting is staged before the merchant is met";
    EXPECT_NEAR(m->object->position().x, spot.x, 1e-4f);
    EXPECT_NEAR(m->object->position().y, spot.y, 1e-4f);
    EXPECT_TRUE(s.hub().isInMenu()) << "the game holds still for the hint";
    EXPECT_TRUE(t->hint->activeSelf());

    t->ClickMerchant();
    EXPECT_TRUE(s.save().metMerchant);
    EXPECT_FALSE(t->hint->activeSelf());
    s.Run(5);
    EXPECT_FALSE(t->hint->activeSelf()) << "met once, the hint stays away";
}

TEST(MerchantTutorial, ElsewhereOrOnceMetThereIsNoHint) {
    struct Case {
        int screen;
        bool met;
        bool merchantStaged;
    } cases[] = {{1, false, false}, {2, true, true}};
    for (const Case& c : cases) {
        ScrollerScene s(FirstWorldAttempt(c.screen, c.met), "merchant-tutorial-case");
        s.Run(150);
        auto* t = s.e.FindComponent<RavenTutorial>();
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(s.hub().isInMenu()) << "screen " << c.screen;
        EXPECT_FALSE(t->hint->activeSelf()) << "screen " << c.screen;
        if (c.merchantStaged) {
            eng::Vec2 spot;
            ASSERT_TRUE(t->merchantPos(spot));
            EXPECT_NEAR(s.hub().merchant->object->position().x, spot.x, 1e-4f);
        } else {
            EXPECT_FALSE(s.save().metMerchant);
        }
    }
}

// A player taps the bird itself, not the ground at its feet: a tap on its body meets it.
TEST(MerchantTutorial, ATapOnTheMerchantsBodyMeetsIt) {
    ScrollerScene s(FirstWorldAttempt(2, false), "merchant-tutorial-tap");
    s.Run(150);
    ASSERT_TRUE(s.hub().isInMenu());
    ASSERT_NE(s.hub().cam, nullptr);
    eng::Vec3 feet = s.hub().merchant->object->position();
    eng::Vec2 body = s.hub().cam->WorldToScreenPoint({feet.x, feet.y + 0.2f});
    s.e.input.PointerDown(body);
    s.Run(1);
    s.e.input.PointerUp(body);
    s.Run(1);
    EXPECT_TRUE(s.save().metMerchant);
}
