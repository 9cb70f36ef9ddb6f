// The game scene's eagle: it perches on the cage of an unrescued creature, and the archer's own
// collider strikes it there.
#include <gtest/gtest.h>

#include "creatures/Eagle.h"
#include "scenes/scroller_scene.h"

using State = Lyren::Eagle::EagleState;

TEST(EagleInTheGame, ItPerchesOnAnUnrescuedCreaturesCageAndTheArcherStrikesIt) {
    Lyren::SaveData saved = ScrollerScene::Attempt(5);
    saved.allWorldData[saved.world.id].deer = {{0, {6, 8}, false, false, 0.5f, ""}};
    ScrollerScene s(saved, "eagle-scene");
    s.Run(130);  // the screens are written over 120 frames
    Lyren::Eagle* eagle = s.hub().eagle;
    ASSERT_TRUE(eagle);
    ASSERT_TRUE(eagle->object->activeSelf());
    EXPECT_EQ(eagle->current, State::idle);
    const eng::Vec3 cage = s.hub().cageObject->position();
    EXPECT_NEAR(eagle->object->position().x, cage.x, 1e-4f);
    EXPECT_NEAR(eagle->object->position().y, cage.y, 1e-4f);

    int defeats = 0;
    eagle->defeatedEvent.AddListener(&defeats, [&] { ++defeats; });
    const eng::Vec3 at = eagle->object->position();
    s.hub().archerObject->SetPosition({at.x - 0.05f, at.y + 0.05f, 0});
    s.Run(3);
    EXPECT_EQ(defeats, 1);
    EXPECT_NE(eagle->current, State::idle);
    EXPECT_EQ(eagle->object->localScale.x, 1) << "struck from the left, it turns right";
    s.Run(600);
    EXPECT_FALSE(eagle->object->activeSelf()) << "flown off out of reach";
}
