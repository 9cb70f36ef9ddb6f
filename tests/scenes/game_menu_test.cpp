// The in-game menu over the game scene: the back key, the fades, the feather pictures, the menu
// button that fades near the archer; and the finish line, which answers the archer only.
#include <gtest/gtest.h>

#include <filesystem>

#include "archer/Archer.h"
#include "archer/FinishLine.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIImage.h"
#include "frame/GameTime.h"
#include "frame/camera/GameCamera.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "items/Notification.h"
#include "items/records/ShopItem.h"
#include "menus/GameUI.h"
#include "scenes/GameScene.h"
#include "scenes/SceneNames.h"
#include "scenes/Scenes.h"
#include "world/records/DataLibrary.h"
#include "world/records/WorldFile.h"

using namespace Lyren;

namespace {

// Starts each test in the game scene with the rescue world, an engine of its own and an empty data
// folder. Menus and notifications act on static game time, so TearDown clears the time effectors
// as well as restoring the changed settings.
struct GameMenu : ::testing::Test {
    eng::Engine e;
    std::string dir;

    void SetUp() override {
        eng::SetLogEcho(false);
        dir = testing::TempDir() + "/game-menu-" +
              testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        eng::Paths::SetDataDirOverride(dir);
        GameSystem::sendNewPlayerToTutorial = false;
        Scenes::Setup(e);
        auto w = WorldFile::Load(std::string(LYREN_TEST_SOURCE) + "/flows/rescue.world", "rescue");
        ASSERT_TRUE(w);
        // Comes before the scene is loaded, since the load takes up the world chosen here.
        PlayWorldNext(*w);
        e.LoadSceneNow(Scenes::kGame);
        Frames(3);
    }
    void TearDown() override {
        GameTime::ClearTimeEffectors();
        GameSystem::sendNewPlayerToTutorial = true;
        eng::Paths::SetDataDirOverride("");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Frame(1.f / 60);
    }
    // The key is held for one frame so that the scene sees it, and released without running
    // another. The release still comes before the next Key call, so pressing Escape twice counts
    // as two separate presses.
    void Key(eng::Key k) {
        e.input.KeyDown(k);
        Frames(1);
        e.input.KeyUp(k);
    }
    static GameEngine& hub() { return *GameEngine::e; }
    // Follows the current scene at every call. It needs a hub with a menu, which is why the first
    // test asserts the pointer before using this.
    static GameUI& ui() { return *GameEngine::e->ui; }
};

TEST_F(GameMenu, TheBackKeyOpensTheMenuOverTheStoppedGameAndClosesItAgain) {
    ASSERT_NE(GameEngine::e->ui, nullptr);
    EXPECT_FALSE(ui().menuCanvas->activeSelf());
    Key(eng::Key::Escape);
    EXPECT_TRUE(ui().isOpen());
    EXPECT_TRUE(hub().isInMenu());
    EXPECT_EQ(GameTime::timeScale(), 0) << "game time stands still";
    EXPECT_TRUE(ui().menuCanvas->activeSelf());
    EXPECT_FALSE(ui().menuButton->activeSelf());
    EXPECT_EQ(e.activeScene(), Scenes::kGame) << "the key opened the menu, it didn't quit";

    // Game time is at 0 here, so the key and the fades must work without it. The menu counts as
    // closed at once, while its canvas stays active until the fade has ended.
    Key(eng::Key::Escape);
    EXPECT_FALSE(ui().isOpen());
    EXPECT_FALSE(hub().isInMenu());
    EXPECT_TRUE(ui().menuButton->activeSelf());
    EXPECT_TRUE(ui().menuCanvas->activeSelf()) << "still fading out";
    // Three frames are 0.05 s, half of the 0.1 s fade-out, so the menu is opened again while it is
    // partly faded.
    Frames(3);
    // Opened again during the fade-out: it stays on and fades back in.
    ui().OpenMenu();
    // Twelve frames are 0.2 s, long past the end of the interrupted fade-out. If that fade could
    // still switch the canvas off, it would have done so by now.
    Frames(12);
    EXPECT_TRUE(ui().menuCanvas->activeSelf());
    EXPECT_NEAR(ui().menuCanvasGroup->alpha, 1, 1e-3f);
    ui().CloseMenu();
    Frames(12);
    EXPECT_FALSE(ui().menuCanvas->activeSelf()) << "off once the 0.1 s fade-out is over";
    EXPECT_NEAR(ui().menuCanvasGroup->alpha, 0, 1e-3f);
}

TEST_F(GameMenu, FeatherPicturesShowTheFeathersHeld) {
    ASSERT_GE(ui().feathers.size(), 3u);
    // Points into the library's own list. The loop below takes its items by reference for this
    // reason; the address of a copy would be dangling after the loop.
    const ShopItem* feather = nullptr;
    for (const ShopItem& i : GameSystem::system->library->items)
        if (i.name == "Feather") feather = &i;
    ASSERT_NE(feather, nullptr);
    GameSystem::system->saveData.inventory.AddItem(*feather, 2);
    // The first gain of an item opens a notification, which is closed here so that only the menu
    // is on show.
    if (hub().notification) hub().notification->OnClick();
    ui().OpenMenu();
    EXPECT_EQ(ui().feathers[0]->color, eng::Rgba::white());
    EXPECT_EQ(ui().feathers[1]->color, eng::Rgba::white());
    // With two feathers held, pictures 0 and 1 are lit and index 2 is the first dark one, which
    // catches a count that is off by one.
    EXPECT_EQ(ui().feathers[2]->color, eng::Rgba::black());
}

TEST_F(GameMenu, TheMenuButtonFadesWhileTheArcherIsNearAndNoMenuIsOpen) {
    MenuButton* button = ui().menuButton->GetComponent<MenuButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_NEAR(button->opacity(), 1, 1e-3f);
    eng::Vec3 cam = hub().cam->object->position();
    // The button's offset is measured from the camera, so adding it to the camera's position puts
    // the archer right at the button wherever the view stands.
    hub().archerObject->SetPosition(
        {cam.x + button->viewOffset.x, cam.y + button->viewOffset.y, 0});
    Frames(15);
    EXPECT_NEAR(button->opacity(), button->fadedOpacity, 1e-3f);
    // Opening and closing the menu switches the button's object off and on while it is faded. The
    // rest of the test shows that it still recovers its full opacity after that.
    ui().OpenMenu();
    ui().CloseMenu();
    hub().archerObject->SetPosition({cam.x, cam.y - 1.2f, 0});
    Frames(15);
    EXPECT_NEAR(button->opacity(), 1, 1e-3f) << "away again";
}

TEST_F(GameMenu, TheFinishLineAnswersTheArcherOnly) {
    // Counts the calls instead of ending the level, so the test can tell one finish from none or
    // several.
    struct Counter : VictoryTarget {
        int calls = 0;
        void FinishLevel() override { ++calls; }
    } counter;
    eng::Object* o = e.CreateObject("Line");
    // Kept inactive until its target and its place are set, so that the line starts with both.
    o->SetActive(false);
    auto* line = o->AddComponent<FinishLine>();
    line->victoryScreen = &counter;
    o->SetPosition({0, GameCamera::rect().yMin(), 0});  // where the view has turned to it
    o->SetActive(true);
    eng::Object* other = e.CreateObject("Stone");
    auto* stone = other->AddComponent<eng::BoxCollider2D>();
    // The handler is called directly, without physics frames. A collider that isn't the archer's
    // and a null one must both be ignored.
    line->OnTriggerEnter(stone);
    line->OnTriggerEnter(nullptr);
    EXPECT_EQ(counter.calls, 0);
    line->OnTriggerEnter(hub().archerObject->GetComponent<eng::BoxCollider2D>());
    EXPECT_EQ(counter.calls, 1);
}

// The line begins where the view turns to the victory place: the archer touching it from below
// is taken once the view has turned (she is still in it then), never before.
TEST_F(GameMenu, TheFinishLineTakesTheArcherOnceTheViewHasTurned) {
    struct Counter : VictoryTarget {
        int calls = 0;
        void FinishLevel() override { ++calls; }
    } counter;
    auto* line = e.CreateObject("Line")->AddComponent<FinishLine>();
    line->victoryScreen = &counter;
    // Puts the line's lower edge 0.5 below its centre. Placed at yMax + 0.5 it begins exactly at
    // the top of the view, and at yMin + 0.5 exactly at the bottom.
    line->halfHeight = 0.5f;
    eng::Collider* archer = hub().archerObject->GetComponent<eng::BoxCollider2D>();
    // The view is read once and the camera stays put; moving the line from the top of this
    // rectangle to its bottom has the same effect as the view turning.
    const eng::Rect2 view = GameCamera::rect();
    // Just above the view: the top screen is still in view.
    line->object->SetPosition({view.center().x, view.yMax() + 0.5f, 0});
    line->OnTriggerEnter(archer);
    line->OnTriggerStay(archer);
    EXPECT_EQ(counter.calls, 0);
    // The view turned: its bottom is where the line begins.
    line->object->SetPosition({view.center().x, view.yMin() + 0.5f, 0});
    // There is no second enter, because the archer never left the line. The stay call alone has to
    // finish the level, or she would stand in it without effect.
    line->OnTriggerStay(archer);
    EXPECT_EQ(counter.calls, 1);
}

}  // namespace
