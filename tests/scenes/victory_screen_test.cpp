// The victory place above the top screen: the world's last creature waits there unless it was
// freed before, the forced flight's blocker goes once the archer is back on a normal screen, and
// leaving owes an interstitial to the next scene load.
#include <gtest/gtest.h>

#include <filesystem>

#include "archer/Archer.h"
#include "creatures/Creature.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/GameTime.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "items/Ads.h"
#include "menus/VictoryScreen.h"
#include "scenes/GameScene.h"
#include "scenes/SceneNames.h"
#include "scenes/Scenes.h"
#include "world/ScreenScroller.h"
#include "world/records/WorldFile.h"

using namespace Lyren;

namespace {

struct VictoryPlace : ::testing::Test {
    eng::Engine e;
    const std::string id = "5d0c2a71-8e3b-4c1f-a6d2-93b4e7f01c55";

    void SetUp() override {
        eng::SetLogEcho(false);
        std::string dir = testing::TempDir() + "/victory-" +
                          testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        eng::Paths::SetDataDirOverride(dir);
        GameSystem::sendNewPlayerToTutorial = false;
        Scenes::Setup(e);
        auto w = WorldFile::Load(std::string(LYREN_TEST_SOURCE) + "/flows/summit.world", "summit");
        ASSERT_TRUE(w);
        PlayWorldNext(*w);
        Load();
    }
    void TearDown() override {
        GameTime::ClearTimeEffectors();
        GameSystem::sendNewPlayerToTutorial = true;
        eng::Paths::SetDataDirOverride("");
    }
    void Load() {
        e.LoadSceneNow(Scenes::kGame);
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Frame(1.f / 60);
    }
    VictoryScreen& victory() { return *e.FindComponent<VictoryScreen>(true); }
};

TEST_F(VictoryPlace, TheLastCreatureWaitsThereUntilItHasBeenFreed) {
    ASSERT_NE(victory().deer, nullptr);
    auto& records = GameSystem::system->saveData.allWorldData.at(id).deer;
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(victory().deer->saveData, &records.back()) << "it stands for the last record";
    EXPECT_TRUE(victory().deer->object->activeSelf());
    ASSERT_NE(victory().deer->renderer, nullptr);
    EXPECT_EQ(victory().deer->renderer->color, eng::Rgba::white())
        << "in its own colours, as the caged ones are, whatever the record's hue";

    records.back().saved = true;
    GameSystem::Save();
    Load();
    EXPECT_FALSE(victory().deer->object->activeSelf()) << "freed in an earlier run";
}

TEST_F(VictoryPlace, ControlComesBackOnceTheArcherHasLandedOnANormalScreen) {
    Archer& a = *GameEngine::e->archer;
    a.AddInputBlocker(a.object);  // as the final flight leaves her
    ASSERT_LT(GameEngine::e->scroller->levelIndex, 2);
    Frames(1);
    EXPECT_FALSE(a.HasInputBlocker(a.object));
    EXPECT_FALSE(a.paused());
}

TEST_F(VictoryPlace, LeavingOpensTheWorldsWithAnInterstitialOwed) {
    victory().LeaveLevel();
    EXPECT_TRUE(GameSystem::system->ads->waitingForSceneLoadAd);
    for (int i = 0; i < 200 && e.activeScene() != Scenes::kWorldSelect; ++i) Frames(1);
    EXPECT_EQ(e.activeScene(), Scenes::kWorldSelect);
}

}  // namespace
