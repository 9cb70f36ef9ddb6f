// The merchant's shop in the real game scene, opened by the messages the merchant's conversation
// sends and driven through its own buttons: prices, sold-out feathers, taps that only scroll,
// the story told through the advertising's card or refused by it, the interstitial at closing,
// game time and the save file.
#include "scenes/Shop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/AdCard.h"
#include "engine/Advertising.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "engine/anim/Animator.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UITree.h"
#include "frame/GameTime.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "items/Ads.h"
#include "items/Notification.h"
#include "items/ShopItemButton.h"
#include "items/ShopMenu.h"
#include "items/records/ShopItem.h"
#include "menus/carousel/Carousel.h"
#include "progress/records/SaveFile.h"
#include "scenes/SceneNames.h"
#include "scenes/Scenes.h"
#include "story/text/TTags.h"
#include "story/text/TextEngine.h"
#include "world/records/DataLibrary.h"

using namespace Lyren;

namespace {

// Drives the merchant's shop through real input in the game scene: messages open it, presses land
// on buttons where they are drawn, and the results are read from the text box, the save in memory,
// the save on disk and the analytics log. A purchase takes two taps on the ware in the middle, one
// to ask and one to confirm, and its notifications have to be closed before the merchant says
// thanks. Advertising runs with no loading delay, and its failures are switched on by settings
// that last for the run. Nothing moves on without frames, so the helpers step the engine at this
// fixed length.
constexpr float kDt = 1.f / 60;
// The colour tags as they stand in the merchant's lines. textArea holds the text with its markup,
// so the expected strings need them too.
const std::string kWhite = TTags::normalColour, kGold = TTags::itemColour();

struct ShopScene : ::testing::Test {
    eng::Engine e;
    std::string dir;

    void SetUp() override {
        eng::SetLogEcho(false);
        dir = testing::TempDir() + "/shop-" +
              testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        eng::Paths::SetDataDirOverride(dir);
        // A value for this run, so an advertisement can be loaded within a frame or two and no
        // test waits for it.
        eng::Settings::SetIntForRun("adsLoadDelayMs", 0);
        GameSystem::sendNewPlayerToTutorial = false;
        Scenes::Setup(e);
    }
    void TearDown() override {
        GameTime::ClearTimeEffectors();
        // Run values outlive the engine of one test; left in place, a failure switched on here
        // would reach the next.
        eng::Settings::ClearIntsForRun();
        GameSystem::sendNewPlayerToTutorial = true;
        eng::Paths::SetDataDirOverride("");
    }
    void Load() {
        e.LoadSceneNow(Scenes::kGame);
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Frame(kDt);
    }
    // Rounds to the nearest frame: 0.4 seconds is 24 frames, even where the division comes out
    // slightly under 24 and a plain cast would give 23.
    void Seconds(float s) { Frames(int(s / kDt + 0.5f)); }

    ShopMenu& shop() { return *e.FindObject("Shop")->GetComponent<ShopMenu>(); }
    eng::AdService& ads() { return eng::AdService::Of(e); }
    static SaveData& save() { return GameSystem::system->saveData; }
    static Notification& panel() { return *GameEngine::e->notification; }
    // An unknown name fails the test but still returns a reference that can be read, to an empty
    // item that lives on after the call.
    static const ShopItem& Item(const std::string& name) {
        for (const ShopItem& i : GameSystem::system->library->items)
            if (i.name == name) return i;
        ADD_FAILURE() << "no item " << name;
        static ShopItem none;
        return none;
    }
    static int Held(const std::string& name) { return save().inventory.Count(Item(name).GUID); }
    // Writes the count straight into the inventory, without AddItem, to set up a case rather than
    // to play a gain.
    static void Hold(const std::string& name, int n) {
        save().inventory.inventory[Item(name).GUID].SetCount(n);
    }
    // Empty slots and buttons with no item are passed over. A ware that isn't found fails the test
    // and gives null, which Tap checks for.
    ShopItemButton* Ware(const std::string& name) {
        for (ShopItemButton* b : shop().shopButtons)
            if (b && b->item && b->item->name == name) return b;
        ADD_FAILURE() << "no ware " << name;
        return nullptr;
    }

    // A press and release at the middle of the button as it is drawn now: whatever is drawn over
    // it takes the press instead.
    void Press(eng::Object* button) {
        // The nodes are laid out for the size of the main picture, so that their rectangles and
        // the pointer share the same pixels.
        const eng::Image& pic = e.GetModule<eng::Renderer>().mainPicture();
        for (const eng::UINode& n :
             eng::CollectAllNodes(e, {float(pic.width()), float(pic.height())}))
            if (n.object == button) {
                eng::Rect2 r = n.pictureRect();
                eng::Vec2 p{r.x + r.width / 2, r.y + r.height / 2};
                // Down and up get a frame each, so the engine sees the button held before it is
                // let go.
                e.input.PointerDown(p);
                Frames(1);
                e.input.PointerUp(p);
                Frames(1);
                // The frames just run may have changed the interface, so the list of nodes isn't
                // followed any further.
                return;
            }
        ADD_FAILURE() << "the button " << button->name << " isn't drawn";
    }
    void Tap(const std::string& ware) {
        if (ShopItemButton* b = Ware(ware)) Press(b->object);
    }
    void Close() { Press(shop().contentCanvas->FindDeep("Close")); }
    // As the merchant's conversation does it, by message.
    void Open() {
        // The text box comes first, then the wares. The tests that open the shop by hand keep the
        // same order.
        shop().object->SendMessage("OpenText");
        shop().object->SendMessage("OpenMenu");
        Frames(2);
    }
    // Read once it has come up, then tapped away.
    void ClosePanel() {
        Seconds(0.4f);
        Press(panel().canvas->FindDeep("Box"));
        Seconds(0.5f);
    }
    // What the merchant says once the line is typed out.
    std::string Says() {
        TextEngine& box = *shop().textEngine;
        // Gives up after 600 frames, ten seconds, so a line that never finishes fails the
        // comparison and doesn't hang the test.
        for (int i = 0; i < 600 && box.typing(); ++i) Frames(1);
        return box.textArea->text;
    }
    bool BoxShown() { return shop().textEngine->canvas->enabled(); }
    // A save that can't be read fails the test and counts as an empty record, so the checks after
    // it can still run.
    SaveData OnDisk() const {
        auto d = SaveFile::Read(dir + "/Save/" + SaveFile::kFileName);
        EXPECT_TRUE(d.ok());
        return d.ok() ? std::move(d.value()) : SaveData{};
    }
    // The log has one JSON object to a line. Parsing is told not to throw: a broken line comes
    // back as a discarded value, isn't an object and is skipped. With no file the list is empty.
    static std::vector<nlohmann::json> Analytics(const std::string& event) {
        std::vector<nlohmann::json> out;
        std::ifstream in(eng::Analytics::FilePath());
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.value("event", "") == event) out.push_back(j["params"]);
        }
        return out;
    }
    // The kind matters because the merchant's story is shown on a card as well, as a rewarded
    // advertisement.
    bool InterstitialUp() {
        return ads().isShowing() && ads().card()->kind() == eng::FullScreenAd::Kind::Interstitial;
    }
};

}  // namespace

// Three presses of the key make three trinkets, exactly the feather's price, so the purchase has
// to leave 0. The save is read from disk before the notifications are closed, which shows that it
// doesn't wait for them.
TEST_F(ShopScene, TrinketsFromTheEqualsKeyBuyAFeatherAtItsExactPriceAndItIsKeptAtOnce) {
    Load();
    for (int i = 0; i < 3; ++i) {
        e.input.KeyDown(eng::Key::Equals);
        Frames(1);
        e.input.KeyUp(eng::Key::Equals);
        Frames(1);
    }
    EXPECT_EQ(Held("Trinket"), 3);
    ClosePanel();  // the first trinket ever is announced
    // The key was pressed three times to match this price; if the price changes, the test stops
    // here and not at a puzzling refusal.
    ASSERT_EQ(Item("Feather").value, 3);

    Open();
    EXPECT_EQ(shop().trinkets->text, "3");
    EXPECT_EQ(Says(), Item("Feather").formattedDescription());
    // The feather is in the middle when the shop opens, so this tap asks at once, without
    // scrolling first.
    Tap("Feather");
    EXPECT_EQ(shop().myState, ShopMenu::ShopState::CheckOut);
    EXPECT_EQ(Says(), kWhite + "So you'll buy one " + kGold + "Feather" + kWhite + ", caw?");
    Tap("Feather");

    EXPECT_EQ(Held("Trinket"), 0);
    EXPECT_EQ(Held("Feather"), 1);
    EXPECT_EQ(shop().trinkets->text, "0");
    EXPECT_EQ(shop().myState, ShopMenu::ShopState::Browse);
    SaveData disk = OnDisk();
    EXPECT_EQ(disk.inventory.Count(Item("Trinket").GUID), 0);
    EXPECT_EQ(disk.inventory.Count(Item("Feather").GUID), 1);
    auto bought = Analytics("Bought Item");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0], (nlohmann::json{{"item", "Feather"}}));

    // A first feather ever is announced twice: once by the shop, once as a first gain. The
    // merchant waits for both.
    ASSERT_TRUE(panel().isOpen());
    // A single space keeps the merchant's box up but silent while a notification is open.
    EXPECT_EQ(Says(), " ");
    ClosePanel();
    EXPECT_TRUE(panel().isOpen());
    EXPECT_EQ(Says(), " ");
    ClosePanel();
    EXPECT_FALSE(panel().isOpen());
    EXPECT_EQ(Says(), "Thanks! Caw!");
}

// The rows separate the two reasons. With 9 trinkets the price of 3 is no obstacle, so the third
// feather held is what refuses a fourth; with no feathers held, 2 trinkets are one too few. The
// middle row, one feather below the limit, gets the question.
TEST_F(ShopScene, AWareIsRefusedWhenSoldOutOrTooDearAndNothingChanges) {
    struct Case {
        int trinkets, feathers;
        const char* said;  // null: the confirmation is asked
    } cases[] = {
        {9, 3, "I don't have any more of those right now..."},
        {9, 2, nullptr},
        {2, 0, "You don't have enough for that!"},
    };
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.trinkets << " trinkets, " << c.feathers);
        Hold("Trinket", c.trinkets);
        Hold("Feather", c.feathers);
        Open();
        Tap("Feather");
        if (c.said) {
            EXPECT_EQ(Says(), c.said);
            EXPECT_EQ(shop().myState, ShopMenu::ShopState::Browse);
            // Had the refusal moved the shop to CheckOut, this second tap would count as the
            // confirmation.
            Tap("Feather");
            EXPECT_EQ(Says(), c.said) << "a refusal is no confirmation";
        } else {
            EXPECT_EQ(shop().myState, ShopMenu::ShopState::CheckOut);
            // Focus is 1 on the ware being asked about, -1 on the others meanwhile, and 0 once the
            // question is taken back.
            EXPECT_EQ(Ware("Feather")->animator->GetInteger("Focus"), 1);
            EXPECT_EQ(Ware("Story")->animator->GetInteger("Focus"), -1);
        }
        EXPECT_EQ(Held("Trinket"), c.trinkets);
        EXPECT_EQ(Held("Feather"), c.feathers);
        // The middle case closes with its question still open. The next one expects Browse after
        // its refusal, so an old question mustn't carry over.
        Close();
    }
}

// The first tap on the story, at index 1 while the carousel is at 0, turns the carousel and asks
// nothing. The same tap asks the question once the story is in the middle.
TEST_F(ShopScene, ATapOnAWareAwayFromTheMiddleOnlyScrollsToIt) {
    Load();
    Open();
    ASSERT_EQ(shop().carousel->intIndex(), 0);
    eng::LogCapture log;
    Tap("Story");
    EXPECT_TRUE(log.Contains("itemindex = 1 and carousel index is 0"));
    EXPECT_EQ(shop().myState, ShopMenu::ShopState::Browse);
    // Time for the carousel to come to rest on the story.
    Seconds(0.5f);
    EXPECT_EQ(shop().carousel->intIndex(), 1);
    EXPECT_EQ(Says(), Item("Story").formattedDescription());

    Tap("Story");
    EXPECT_EQ(shop().myState, ShopMenu::ShopState::CheckOut);
    EXPECT_EQ(Says(), "So you'll " + kGold + "listen to one of my stories?");
    // Scrolling away takes the question back.
    Tap("Feather");
    // The tap on the feather scrolls back to index 0, and that movement ends the question about
    // the story.
    Seconds(0.5f);
    EXPECT_EQ(shop().myState, ShopMenu::ShopState::Browse);
    EXPECT_EQ(Ware("Story")->animator->GetInteger("Focus"), 0);
    EXPECT_EQ(Says(), Item("Feather").formattedDescription());
}

TEST_F(ShopScene, AStoryWatchedToItsEndPaysATrinketAndNeedsNoInterstitial) {
    Load();
    Open();
    // The arrow brings the story to the middle, so that of the two taps that follow the first asks
    // and the second confirms.
    Press(shop().contentCanvas->FindDeep("Right"));
    Seconds(0.5f);
    Tap("Story");
    Tap("Story");
    ASSERT_TRUE(ads().isShowing()) << "the story is the rewarded advertisement";
    auto watched = Analytics("Watched Rewarded");
    ASSERT_EQ(watched.size(), 1u);
    // The count is the one held when the story starts, so the trinket it pays isn't in it yet.
    EXPECT_EQ(watched[0], (nlohmann::json{{"trinkets", 0}}));

    // The card is pressed a tenth of a second after the rewarded time is over, since the trinket
    // is for a story watched to its end.
    Seconds(eng::AdCardLook::Get().rewardedSeconds + 0.1f);
    Press(ads().card()->button()->object);
    ASSERT_FALSE(ads().isShowing());
    // Read straight from the box. Says would run frames until the typing had ended and so hide
    // whether the line was typed.
    EXPECT_EQ(shop().textEngine->textArea->text, "...the end. Wasn't that a good one?");
    EXPECT_FALSE(shop().textEngine->typing()) << "put there whole, not typed";
    EXPECT_EQ(Held("Trinket"), 1);
    EXPECT_EQ(shop().trinkets->text, "1");
    EXPECT_EQ(OnDisk().inventory.Count(Item("Trinket").GUID), 1);
    ASSERT_TRUE(panel().isOpen());
    EXPECT_EQ(panel().headerText->text, "You Got A Trinket!");
    ClosePanel();
    ClosePanel();  // also its first gain ever
    EXPECT_EQ(Says(), "Thanks! Caw!");

    Close();
    // Room for an interstitial to come up, if closing had asked for one.
    Frames(2);
    EXPECT_FALSE(ads().isShowing());
}

TEST_F(ShopScene, AStoryTheAdvertisingCannotTellGivesNothing) {
    // Each case finds a dye of a different colour, so the second is a first gain too and brings up
    // the panel that ClosePanel presses.
    struct Case {
        const char* switchOn;
        const char* said;
        const char* foundLater;  // an item found after the shop has closed
    } cases[] = {
        {"adsFailLoad", "Hmm, I'm having troubling remembering this one...", "Green Dye"},
        {"adsFailShow", "Hmm, I'm having troubling remembering how this one goes...", "Blue Dye"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switchOn);
        // Takes away the failure of the case before. That clears the loading delay as well, so it
        // is set again.
        eng::Settings::ClearIntsForRun();
        eng::Settings::SetIntForRun("adsLoadDelayMs", 0);
        eng::Settings::SetIntForRun(c.switchOn, 1);
        Load();
        // A story loaded ahead of time, as after every telling; failing with the shop closed,
        // the merchant isn't there to say so.
        GameSystem::system->ads->SetupRewarded();
        // Long enough for the load to fail in the first case; the text box has to stay hidden.
        Frames(2);
        EXPECT_FALSE(BoxShown());

        Open();
        // The first tap scrolls to the story, the next asks and the third confirms, which is where
        // the failure is met.
        Tap("Story");
        Seconds(0.5f);
        Tap("Story");
        Tap("Story");
        Frames(2);
        EXPECT_FALSE(ads().isShowing());
        EXPECT_EQ(Says(), c.said);
        EXPECT_EQ(Held("Trinket"), 0);
        EXPECT_FALSE(panel().isOpen());
        Close();
        EXPECT_FALSE(InterstitialUp());

        // The thanks that waited for the story's notification doesn't come with a later one.
        save().inventory.AddItem(Item(c.foundLater), 1);
        // Closing a notification is what sets off the thanks after a purchase. If the failed story
        // had left its thanks waiting, the box would come up now, with the shop closed.
        ClosePanel();
        Seconds(0.5f);
        EXPECT_FALSE(BoxShown());
    }
}

TEST_F(ShopScene, GameTimeStandsStillWhileTheShopIsUpAndAFreeFeatherEndsInAnInterstitial) {
    Load();
    eng::Object* bag = e.FindObject("Bag");
    ASSERT_NE(bag, nullptr);
    Open();
    EXPECT_FALSE(bag->activeSelf()) << "the in-game interface is out of the way";
    EXPECT_TRUE(GameEngine::e->isInMenu());
    // Taken with the shop already open, so a second of frames must leave it unchanged. It is
    // compared again after closing, to see that time runs on.
    float clock = GameTime::time;
    Seconds(1);
    EXPECT_FLOAT_EQ(GameTime::time, clock);
    Close();
    EXPECT_FALSE(GameEngine::e->isInMenu());
    EXPECT_TRUE(bag->activeSelf());
    EXPECT_FALSE(shop().isOpen());
    EXPECT_FALSE(InterstitialUp()) << "nothing was bought";
    Frames(2);
    EXPECT_GT(GameTime::time, clock);

    // The merchant's gift: the wares open and a feather is given for nothing.
    Hold("Feather", 1);
    // The gift uses GiveFeather in place of OpenMenu, and that message opens the wares by itself.
    shop().object->SendMessage("OpenText");
    shop().object->SendMessage("GiveFeather");
    EXPECT_TRUE(shop().isOpen());
    EXPECT_EQ(Held("Feather"), 2);
    EXPECT_EQ(OnDisk().inventory.Count(Item("Feather").GUID), 2);
    ASSERT_TRUE(panel().isOpen());
    // After the gift's notification the merchant goes back to describing the feather; the thanks
    // belong to a purchase.
    ClosePanel();
    EXPECT_EQ(Says(), Item("Feather").formattedDescription());
    // Closing ends in an interstitial here, though nothing was paid. The first closing, with no
    // feather received, had none.
    shop().object->SendMessage("CloseMenu");
    EXPECT_TRUE(InterstitialUp());
}

TEST_F(ShopScene, AFaultyLayoutIsReportedByNameAndTheShopStillOpens) {
    Load();
    const std::string file = dir + "/faulty_shop.json";
    // Four mistakes in a layout that still parses: a ware no item is named after, a number among
    // the wares, a number for a text, and a sprite that doesn't exist.
    std::ofstream(file) << R"({"wares": ["Feather", "Nowhere Cloak", 7], "feather": "Feather",
        "story": "Story", "trinket": "Trinket", "texts": {"soldOut": 3},
        "panel": {"sprite": "ui/never_painted", "plainColour": "rust", "size": [100, 60]},
        "strip": {"size": [90, 50]}, "ware": {"size": [40, 40]}})";
    // The shop's layout is named relative to the assets folder, so the path of the file in the
    // temporary folder is turned into one from there.
    const std::string asset =
        std::filesystem::relative(file, eng::Paths::AssetsDir()).generic_string();
    eng::LogCapture log;
    ShopMenu* faulty = Scenes::BuildShop(e, GameSystem::system->library, nullptr, asset);
    // Exactly once each, so a mistake is neither passed over nor repeated.
    for (const char* said : {"ui/never_painted", "'\"Nowhere Cloak\"'", "'7'", "texts.soldOut"})
        EXPECT_EQ(log.Count(said), 1) << said;
    // Whatever is logged above the plain level has to name the layout file, including messages the
    // list above doesn't expect.
    for (const eng::LogLine& l : log.lines) {
        if (l.level != eng::LogLevel::Log)
            EXPECT_NE(l.text.find("faulty_shop.json"), std::string::npos) << l.text;
    }
    auto* panelImage = faulty->menuCanvas->FindDeep("Panel")->GetComponent<eng::UIImage>();
    EXPECT_EQ(panelImage->sprite, nullptr);
    eng::Rgba rust;
    ASSERT_TRUE(eng::Rgba::FromHex("#8c2f2f", rust));
    EXPECT_EQ(panelImage->color, rust) << "drawn plain in the colour given for it";

    Frames(1);
    // Of the three entries in the list, the feather is the one that gets a button.
    ASSERT_EQ(faulty->shopButtons.size(), 1u);
    // The price of one feather, so the tap leads to the question and not to a refusal.
    Hold("Trinket", 3);
    // Called on the new menu itself, because shop() searches by name and the game scene already
    // has a shop.
    faulty->OpenText();
    faulty->OpenMenu();
    Frames(2);
    Press(faulty->shopButtons[0]->object);
    EXPECT_EQ(faulty->myState, ShopMenu::ShopState::CheckOut);
}
