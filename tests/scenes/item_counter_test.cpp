// The counter beside the bag flashes the number held of each item gained and fades out over
// three seconds of real time, whatever the game's own speed.
#include <map>
#include <string>

#include "ItemsScene.h"
#include "engine/audio/AudioMixer.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "items/ItemCounter.h"

using namespace Lyren;

TEST_F(ItemsScene, TheItemCounterShowsTheCountAfterTheGainThenFades) {
    Load();
    ItemCounter* counter = e.FindComponent<ItemCounter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->itemText->color.a, 0.f) << "nothing shown before a gain";
    Give("Trinket", 1);
    Frames(10);  // past the flash's quick rise
    EXPECT_EQ(counter->itemText->text, "1") << "the first trinket shows 1";
    EXPECT_EQ(counter->itemImage->sprite, Item("Trinket").sprite);
    EXPECT_GT(counter->itemText->color.a, 0.9f);
    EXPECT_GT(counter->background->color.a, 0.f);
    EXPECT_LE(counter->background->color.a, 0.75f + 1e-5f);
    Give("Trinket", 2);
    Frames(1);
    EXPECT_EQ(counter->itemText->text, "3");
    // Held still by the open notification, it still fades on the real clock.
    ASSERT_EQ(GameTime::timeScale(), 0.f);
    Frames(60 * 3 + 5, 1.f / 60);
    EXPECT_FALSE(counter->anim.animating);
    EXPECT_LT(counter->itemText->color.a, 0.05f);
}

TEST_F(ItemsScene, ACountedTrinketChimesAndOtherItemsCountSilently) {
    Load();
    const std::map<std::string, int>& started = e.GetModule<eng::AudioMixer>().startedClips();
    Give("Trinket", 1);
    Frames(1);
    Give("Trinket", 1);
    Frames(1);
    ASSERT_TRUE(started.count("trinket_chime"));
    EXPECT_EQ(started.at("trinket_chime"), 2);
    Give("Feather", 1);
    Frames(1);
    EXPECT_EQ(started.at("trinket_chime"), 2);
}
