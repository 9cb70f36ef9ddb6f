// The inventory screen: which entries it lists, their labels, descriptions and use buttons, the
// new-item marks, and what using an entry does or refuses.
#include "ItemsScene.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "items/InventoryItemKinds.h"
#include "progress/records/SaveFile.h"

using namespace Lyren;

namespace {
// Appended to an item's description when it can't be used. The tests compare whole strings or
// endings, so the line breaks and dots have to match exactly.
const std::string kUnusable = "\n\n...I can't use this here...";
}

TEST_F(ItemsScene, TheTrinketIsListedAtNoneAndEmptyDyesAndFeathersAreNot) {
    Load();
    Key(eng::Key::I);
    ASSERT_TRUE(menu().isOpen());
    EXPECT_EQ(Shown(), std::vector<std::string>{"Trinket"});
    EXPECT_EQ(inventory().label->text, "Trinket (0)");
    EXPECT_EQ(inventory().description->text, Item("Trinket").formattedDescription() + kUnusable);
    EXPECT_FALSE(inventory().useButton->activeSelf());
    Key(eng::Key::I);
    EXPECT_FALSE(menu().isOpen());

    // The counts are written directly instead of being gained, so no notification opens over the
    // menu and no entry is marked as new.
    sys().saveData.inventory.inventory[Item("Blue Dye").GUID].SetCount(2);
    sys().saveData.inventory.inventory[Item("Feather").GUID].SetCount(1);
    Key(eng::Key::I);
    // The dye was set before the feather but is listed after it, so the order doesn't follow the
    // order in which the counts were set.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Trinket", "Feather", "Blue Dye"}));
    inventory().SelectItem(Entry("Blue Dye"));
    // The label and button describe the entry in the middle, and these frames give the list time
    // to bring the selected one there.
    Frames(20);
    EXPECT_EQ(inventory().label->text, "Blue Dye (2)");
    EXPECT_EQ(inventory().description->text, Item("Blue Dye").formattedDescription());
    EXPECT_EQ(inventory().button->text, "Use Blue Dye");
    EXPECT_TRUE(inventory().useButton->activeSelf());
}

TEST_F(ItemsScene, AFeatherIsOfferedOnlyWhileTheArcherIsBelowHerHigherPlace) {
    Load();
    sys().saveData.inventory.inventory[Item("Feather").GUID].SetCount(1);
    Archer& archer = *hub().archer;
    // Where she is moved to: below the highest place she rested on, then above it (off to the
    // right, clear of the things lying about).
    struct Case {
        float by;
        bool usable;
    } cases[] = {{0, false}, {-0.3f, true}, {0.6f, false}};
    // The moves add up, since each starts from where the last one ended. The first case leaves her
    // at her highest place, the second puts her 0.3 below it, and the third ends at -0.3 + 0.6 =
    // 0.3 above it, so only the second offers the feather.
    for (const Case& c : cases) {
        eng::Vec3 at = archer.object->position();
        if (c.by != 0) archer.TeleportToPoint({at.x + 0.3f, at.y + c.by, at.z});
        Key(eng::Key::I);
        inventory().SelectItem(Entry("Feather"));
        Frames(20);
        EXPECT_EQ(Entry("Feather")->isUsable(), c.usable) << c.by;
        EXPECT_EQ(inventory().useButton->activeSelf(), c.usable) << c.by;
        bool refused = inventory().description->text.ends_with(kUnusable);
        EXPECT_EQ(refused, !c.usable) << c.by;
        menu().Close();
    }
}

TEST_F(ItemsScene, NewItemMarksShowOnOpeningClearPerEntryWhenTappedAndAllWhenClosed) {
    Load();
    NewItemIndicator& mark = *inventory().indicator;
    EXPECT_FALSE(mark.image->enabled());
    Give("Green Dye", 1);
    Give("Feather", 1);
    // Both items are gained for the first time, so two notifications are in line and each needs
    // its own closing.
    ClosePanel();
    ClosePanel();
    EXPECT_TRUE(mark.image->enabled());
    // The mark has one picture for the closed menu, states[0], and another for the open one,
    // states[1]. It is hidden altogether when nothing is new.
    EXPECT_EQ(mark.image->sprite, mark.states[0]);

    Key(eng::Key::I);
    EXPECT_EQ(mark.image->sprite, mark.states[1]);
    EXPECT_TRUE(Entry("Green Dye")->indicator->enabled());
    EXPECT_TRUE(Entry("Feather")->indicator->enabled());
    EXPECT_FALSE(Entry("Trinket")->indicator->enabled());
    Entry("Green Dye")->OnClick();
    EXPECT_FALSE(Entry("Green Dye")->indicator->enabled());
    EXPECT_TRUE(Entry("Feather")->indicator->enabled());
    Frames(20);
    EXPECT_EQ(inventory().label->text, "Green Dye (1)") << "a tap brings the entry to the middle";

    // The feather was never tapped and is still marked here, so an empty list afterwards shows
    // that closing clears the remaining marks too.
    Key(eng::Key::I);
    EXPECT_FALSE(mark.image->enabled());
    EXPECT_TRUE(mark.newItems.empty());
}

TEST_F(ItemsScene, UsingADyeSpendsItDyesTheCloakSavesAndClosesTheMenu) {
    Load();
    sys().saveData.inventory.inventory[Item("Purple Dye").GUID].SetCount(1);
    Key(eng::Key::I);
    inventory().SelectItem(Entry("Purple Dye"));
    Frames(20);
    eng::LogCapture log;
    inventory().UseItem();
    EXPECT_TRUE(log.Contains("Using item Purple Dye"));
    EXPECT_EQ(Held("Purple Dye"), 0);
    EXPECT_EQ(sys().saveData.cloakColour, CloakColour::purple);
    EXPECT_FALSE(menu().isOpen());
    EXPECT_FALSE(hub().isInMenu());
    const Dye& purple = Cloak()->purple;
    for (int i = 0; i < DyeHandler::kShades; ++i)
        EXPECT_EQ(Cloak()->material->GetColor(eng::Material::PaletteProperty(size_t(i))),
                  purple.colours[size_t(i)]);
    // The test never saves by itself, so finding purple in the file proves that using the dye
    // wrote it.
    auto onDisk = SaveFile::Read(GameSystem::GetSavePath() + SaveFile::kFileName);
    ASSERT_TRUE(onDisk.ok());
    EXPECT_EQ(onDisk.value().cloakColour, CloakColour::purple);

    // None left: the entry does nothing.
    sys().saveData.cloakColour = CloakColour::red;
    Entry("Purple Dye")->Use();
    EXPECT_EQ(sys().saveData.cloakColour, CloakColour::red);
    EXPECT_EQ(Held("Purple Dye"), 0);
}

TEST_F(ItemsScene, AFeatherWithoutAFeatherPowerInTheSceneIsKept) {
    Load();
    sys().saveData.inventory.inventory[Item("Feather").GUID].SetCount(1);
    // The cast isn't checked at run time, so the entry named Feather has to be of this kind.
    auto* feather = static_cast<FeatherInventoryItem*>(Entry("Feather"));
    eng::LogCapture log;
    // The feather is spent only when there is a power to use it on; without one the entry logs the
    // reason and the count stays at 1.
    feather->Use();
    EXPECT_EQ(Held("Feather"), 1);
    EXPECT_TRUE(log.Contains("no feather power"));

    int flights = 0;
    // Once a power is set, the first use takes the count from 1 to 0 and calls it. The second
    // finds none and must not call it, so both the count and the calls are checked.
    feather->useFeatherPower = [&] { ++flights; };
    feather->Use();
    feather->Use();
    EXPECT_EQ(flights, 1) << "the second has no feather left to spend";
    EXPECT_EQ(Held("Feather"), 0);
}

TEST_F(ItemsScene, TheTrinketEntryIsNeverUsed) {
    Load();
    Give("Trinket", 3);
    // Three trinkets given in one gain make one notification, so one closing is enough.
    ClosePanel();
    Key(eng::Key::I);
    EXPECT_FALSE(Entry("Trinket")->isUsable());
    inventory().UseItem();
    EXPECT_EQ(Held("Trinket"), 3);
    // A refused use leaves the menu open, whereas using the dye above closes it.
    EXPECT_TRUE(menu().isOpen());
}
