// Gaining items: which gains are announced, the notification panel and its waiting line, and
// game time held while it is on show.
#include "ItemsScene.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "items/ItemAnnouncement.h"

using namespace Lyren;

TEST_F(ItemsScene, OnlyTheFirstGainEverIsAnnouncedUnlessForcedAndEveryGainIsRaised) {
    Load();
    std::vector<std::string> raised;
    // The listener holds a reference to the local list, so it must be removed before the test
    // returns; the fixture's pointer is the key for that.
    sys().itemCollected.AddListener(this, [&](const ShopItem& i) { raised.push_back(i.name); });

    Give("Trinket", 1);
    ASSERT_TRUE(panel().isOpen());
    EXPECT_EQ(panel().headerText->text, "You Got A Trinket!");
    EXPECT_EQ(panel().sublineText->text, Item("Trinket").formattedDescription());
    EXPECT_EQ(panel().image->sprite, Item("Trinket").sprite);
    EXPECT_TRUE(inventory().indicator->IsNew(Item("Trinket")));
    ClosePanel();
    ASSERT_FALSE(panel().isOpen());

    Give("Trinket", 1);
    EXPECT_FALSE(panel().isOpen()) << "a second trinket is not news";
    // Announces and raises the gain but adds nothing to the inventory: three gains are raised in
    // all, while the number held stays at 1 + 1 = 2.
    GameSystem::CollectItem(Item("Trinket"), true);
    EXPECT_TRUE(panel().isOpen()) << "the shop forces its announcement every time";
    EXPECT_EQ(raised, (std::vector<std::string>{"Trinket", "Trinket", "Trinket"}));
    EXPECT_EQ(Held("Trinket"), 2);
    sys().itemCollected.RemoveListener(this);
}

TEST_F(ItemsScene, NotificationsWaitTheirTurnAndHoldGameTimeUntilTheLastIsClosed) {
    Load();
    int completed = 0;
    panel().notificationComplete.AddListener(this, [&] { ++completed; });
    Give("Trinket", 1);
    Give("Blue Dye", 1);
    EXPECT_EQ(panel().headerText->text, "You Got A Trinket!");
    // Counts only those behind the one on show: two gains, one displayed, one waiting.
    EXPECT_EQ(panel().waiting(), 1u);
    Frames(2);
    EXPECT_EQ(GameTime::timeScale(), 0);
    const float before = e.time.time;
    Frames(20);
    // Twenty engine frames have passed, yet the engine's game clock must be exactly where it was,
    // hence the plain equality.
    EXPECT_EQ(e.time.time, before) << "game time stands still while the panel is open";

    ClosePanel();
    // No frame runs between closing the first and this check: the next notification takes its
    // place at once, so game time isn't released in between. The completed event waits until the
    // line is empty.
    ASSERT_TRUE(panel().isOpen());
    EXPECT_EQ(panel().headerText->text, "You Got A Blue Dye!");
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(GameTime::timeScale(), 0);

    ClosePanel();
    EXPECT_FALSE(panel().isOpen());
    EXPECT_FALSE(panel().canvas->activeSelf());
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(hub().isInMenu());
    Frames(2);
    EXPECT_EQ(GameTime::timeScale(), 1);
    EXPECT_GT(e.time.time, before);
    panel().notificationComplete.RemoveListener(this);
}

TEST_F(ItemsScene, OutsideAPlaySceneAGainIsOnlyRaised) {
    Load();
    const ShopItem& feather = Item("Feather");
    e.Destroy(hub().object);
    // The frame lets the destruction take effect, after which the static hub pointer is null. The
    // item reference stays usable because it belongs to the library, not to the hub.
    Frames(1);
    ASSERT_EQ(GameEngine::e, nullptr);
    int raised = 0;
    sys().itemCollected.AddListener(this, [&](const ShopItem&) { ++raised; });
    eng::LogCapture log;
    // Added straight to the inventory while there is no panel to announce it. The listener must
    // still be told once, and the missing hub must not cause a logged error.
    sys().saveData.inventory.AddItem(feather, 1);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    sys().itemCollected.RemoveListener(this);
}
