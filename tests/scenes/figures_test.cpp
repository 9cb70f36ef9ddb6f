// The figures of the game scene besides the caged creature: a trinket picked up once only, also
// across a save and a reload, and the blacksmith at the top that keeps quiet until the world is
// finished.
#include <gtest/gtest.h>

#include <filesystem>

#include "creatures/EndScreenNPC.h"
#include "creatures/Item.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "frame/GameTime.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "items/Notification.h"
#include "scenes/GameScene.h"
#include "scenes/SceneNames.h"
#include "scenes/Scenes.h"
#include "story/SequencePlayer.h"
#include "world/records/DataLibrary.h"
#include "world/records/WorldFile.h"

using namespace Lyren;

namespace {

// Gives each test its own engine and data folder and starts it inside the game scene with the
// rescue world. The settings it changes are static and outlive the engine, so TearDown puts them
// back for the next test.
struct FiguresScene : ::testing::Test {
    eng::Engine e;
    std::string dir;

    void SetUp() override {
        eng::SetLogEcho(false);
        dir = testing::TempDir() + "/figures-" +
              testing::UnitTest::GetInstance()->current_test_info()->name();
        // The folder is named after the test, so a save left by an earlier run would be found
        // again and the trinket counts would not start at 0.
        std::filesystem::remove_all(dir);
        // Set before the scenes are built and loaded, so that what they read and save stays in the
        // test's folder.
        eng::Paths::SetDataDirOverride(dir);
        GameSystem::sendNewPlayerToTutorial = false;
        Scenes::Setup(e);
        auto w = WorldFile::Load(std::string(LYREN_TEST_SOURCE) + "/flows/rescue.world", "rescue");
        ASSERT_TRUE(w);
        // Has to come before Load(), because it chooses the world that the next load of the game
        // scene plays.
        PlayWorldNext(*w);
        Load();
    }
    void TearDown() override {
        GameTime::ClearTimeEffectors();
        GameSystem::sendNewPlayerToTutorial = true;
        eng::Paths::SetDataDirOverride("");
    }
    // Also called in the middle of a test to come back to the scene. References taken from hub()
    // earlier belong to the old scene and must be fetched again afterwards.
    void Load() {
        e.LoadSceneNow(Scenes::kGame);
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Frame(1.f / 60);
    }
    static GameEngine& hub() { return *GameEngine::e; }
    static int Trinkets() {
        const std::string guid = GameSystem::system->library->ItemGUIDByName("Trinket");
        return GameSystem::system->saveData.inventory.Count(guid);
    }
    void TouchTrinket() {
        // The archer is put on the trinket's own position and the two frames let the overlap raise
        // the trigger, so the pickup takes the same way as in play.
        eng::Vec3 at = hub().trinket->object->position();
        hub().archerObject->SetPosition(at);
        Frames(2);
    }
};

TEST_F(FiguresScene, ATrinketIsPickedUpOnceOnlyAlsoAcrossASaveAndAReload) {
    Item& trinket = *hub().trinket;
    trinket.Prepare();
    trinket.object->SetActive(true);
    trinket.object->SetPosition({0.4f, 0.8f, 0});
    TouchTrinket();
    EXPECT_EQ(Trinkets(), 1);
    EXPECT_TRUE(trinket.collected);
    // Only a few frames have passed, far fewer than the trinket's half second, so it is still
    // there to be touched. A count of 2 would mean its trigger can fire twice.
    TouchTrinket();
    EXPECT_EQ(Trinkets(), 1) << "its trigger went off at the first touch";
    // The open notification holds game time, so it is closed first; the 60 frames after it then
    // make a full second for the half-second disappearance.
    hub().notification->OnClick();  // the first trinket ever is announced
    Frames(60);
    EXPECT_FALSE(trinket.object->activeSelf()) << "gone after its half second";

    GameSystem::Save();
    Load();
    EXPECT_EQ(Trinkets(), 1);
    Item& again = *hub().trinket;
    EXPECT_FALSE(again.object->activeSelf()) << "the next one is not due yet";
    again.Prepare();
    again.object->SetActive(true);
    again.object->SetPosition({0.4f, 0.8f, 0});
    TouchTrinket();
    // Two touches take the count from 1 to 2, not to 3: the new trinket counts although one was
    // collected before the save, and again only once.
    TouchTrinket();
    EXPECT_EQ(Trinkets(), 2) << "a new one counts, once";
}

TEST_F(FiguresScene, TheBlacksmithKeepsQuietUntilTheWorldIsFinished) {
    EndScreenNPC* smith = e.FindComponent<EndScreenNPC>(true);
    ASSERT_NE(smith, nullptr);
    // The sequence and its player are checked first, so that the silence after the tap can't come
    // from a blacksmith who has nothing to say or nobody to say it through.
    ASSERT_NE(smith->endOfLevelSequence, nullptr) << "its words are in the content";
    ASSERT_EQ(smith->sequencePlayer, hub().sequencePlayer);
    smith->Tap();
    EXPECT_FALSE(hub().sequencePlayer->playing());
    EXPECT_FALSE(hub().isInMenu());
}

}  // namespace
