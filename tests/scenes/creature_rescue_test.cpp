// Freeing a caged creature in the real game scene, on a small world whose only creature waits
// straight above the archer's start: the record, the file on disk, the announcement, the slow
// motion, and saved records the game can't make sense of.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "archer/Archer.h"
#include "creatures/Cage.h"
#include "creatures/Creature.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/Services.h"
#include "engine/audio/AudioMixer.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/TextLabel.h"
#include "frame/GameTime.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "items/Notification.h"
#include "progress/records/SaveFile.h"
#include "scenes/GameScene.h"
#include "scenes/SceneNames.h"
#include "scenes/Scenes.h"
#include "world/ScreenScroller.h"
#include "world/records/ScriptableCreature.h"
#include "world/records/WorldFile.h"

using namespace Lyren;

namespace {

// If the file can't be loaded the failure is recorded and an empty world returned, so the caller
// still runs on but the test has failed.
ScriptableWorld RescueWorld() {
    auto w = WorldFile::Load(std::string(LYREN_TEST_SOURCE) + "/flows/rescue.world", "rescue");
    EXPECT_TRUE(w.has_value());
    return w ? *w : ScriptableWorld{};
}

// Each test gets an engine and a data folder of its own. Play starts the small world afresh, Touch
// brings about the rescue, and records and OnDisk show its outcome in memory and in the file. The
// hub, the system and the game's time are reached through statics, so the accessors work only once
// a game scene is loaded, and TearDown has to put the changed settings back.
struct RescueScene : ::testing::Test {
    eng::Engine e;
    std::string dir;

    void SetUp() override {
        eng::SetLogEcho(false);
        dir = testing::TempDir() + "/rescue-" +
              testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an earlier run of the same test left, or its save would be picked up as this
        // run's progress.
        std::filesystem::remove_all(dir);
        eng::Paths::SetDataDirOverride(dir);
        GameSystem::sendNewPlayerToTutorial = false;
        Scenes::Setup(e);
    }
    void TearDown() override {
        // A test may end while the rescue still slows time; an effector left behind would carry
        // over into the next test.
        GameTime::ClearTimeEffectors();
        GameSystem::sendNewPlayerToTutorial = true;
        eng::Paths::SetDataDirOverride("");
    }
    void Play() {
        // The world is handed over before the load, since the scene is built from it while
        // loading.
        PlayWorldNext(RescueWorld());
        e.LoadSceneNow(Scenes::kGame);
        Frames(3);
    }
    // At the usual step 60 frames make one second of real time, however slowly the game itself
    // runs.
    void Frames(int n, float dt = 1.f / 60) {
        for (int i = 0; i < n; ++i) e.Frame(dt);
    }
    static GameEngine& hub() { return *GameEngine::e; }
    static Creature& creature() { return *hub().stag; }
    // Refers to the live save data, so a test can change a record through it as well as read it.
    static WorldSaveData& records() { return *GameSystem::system->saveData.currentWorldData(); }
    // The archer put where the creature waits, as a flight into the cage would.
    void Touch() {
        eng::Vec3 at = creature().object->position();
        hub().archerObject->SetPosition({at.x, at.y + 0.1f, at.z});
        Frames(2);
    }
    // Reads the file afresh on each call, so the result shows what was really written and not what
    // is merely held in memory.
    SaveData OnDisk() const {
        auto d = SaveFile::Read(dir + "/Save/" + SaveFile::kFileName);
        EXPECT_TRUE(d.ok());
        return d.ok() ? std::move(d.value()) : SaveData{};
    }
};

TEST_F(RescueScene, FlyingIntoTheCreatureSavesItOnDiskAtOnceAndAnnouncesIt) {
    Play();
    ASSERT_TRUE(creature().object->activeSelf()) << "the creature waits on the first screen";
    ASSERT_EQ(records().deer.size(), 2u) << "the marked one and the one beyond the top";
    EXPECT_EQ(records().deer[0].position, (eng::Vec2i{4, 6}));
    EXPECT_TRUE(hub().cage->object->activeSelf());
    // The creature's row is 6, so the expected length is 18 * 0.16 = 2.88 less 6 * 0.16 + 0.4 =
    // 1.36, which leaves 1.52.
    EXPECT_NEAR(hub().cage->chainLength(), 18 * 0.16f - (6 * 0.16f + 0.4f), 1e-4f);

    int saved = 0;
    creature().saved.AddListener(this, [&] { ++saved; });
    Touch();
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(records().deer[0].saved);
    EXPECT_TRUE(records().deer[0].savedEver);
    EXPECT_TRUE(creature().jumped);
    // On disk before anything else happens: a kill now loses nothing.
    SaveData d = OnDisk();
    // The count is asserted first because both records are indexed below.
    ASSERT_EQ(d.currentWorldData()->deer.size(), 2u);
    EXPECT_TRUE(d.currentWorldData()->deer[0].saved);
    EXPECT_TRUE(d.currentWorldData()->deer[0].savedEver);
    EXPECT_FALSE(d.currentWorldData()->deer[1].saved);

    Notification& panel = *hub().notification;
    ASSERT_TRUE(panel.isOpen());
    // A creature whose kind is unknown has no asset to name it, so the plain word stands in.
    const std::string name = creature().creature ? creature().creature->name : "creature";
    EXPECT_EQ(panel.headerText->text, "Saved a " + name + "!");
    EXPECT_EQ(panel.sublineText->text, "That's 1 of 2!");

    std::ifstream analytics(eng::Analytics::FilePath());
    std::string all((std::istreambuf_iterator<char>(analytics)), {});
    EXPECT_NE(all.find("\"Creature Saved\""), std::string::npos);

    // Heard: the rescue's own sound and the cage shaken open, once each.
    const auto& started = e.GetModule<eng::AudioMixer>().startedClips();
    // Looked up with find, so a clip that never started fails its check by name instead of
    // throwing.
    for (const char* clip : {"creature_saved", "cage_rattle"}) {
        auto it = started.find(clip);
        EXPECT_TRUE(it != started.end() && it->second == 1) << clip;
    }

    // Touched again while leaping: nothing more happens.
    Touch();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(started.at("cage_rattle"), 1);
}

TEST_F(RescueScene, TheLastOfFourIsCountedAndAWorldWithoutAnIdentityStoresNothing) {
    // Three of the world's four records rescued before; the fourth waits above the start.
    ScriptableWorld asset = RescueWorld();
    // This save is written to disk before the scene loads, in place of Play, so that the game
    // starts with three rescues already on record.
    SaveData d;
    d.playedTutorial = true;
    d.world = *asset.world;
    // The world's id and the key of its records are the same GUID, which ties the two together.
    d.world.id = asset.GUID;
    // Only the first record has both its flags false: three saved and the one touched below make
    // the "4 of 4".
    d.allWorldData[asset.GUID].deer = {{0, {4, 6}, false, false, 0.5f, ""},
                                       {1, {3, 3}, true, true, 0.5f, ""},
                                       {1, {6, 3}, true, true, 0.5f, ""},
                                       {2, {-1, -1}, true, true, 0.5f, ""}};
    std::filesystem::create_directories(dir + "/Save");
    ASSERT_TRUE(SaveFile::Write(dir + "/Save/" + SaveFile::kFileName, d).ok());
    e.LoadSceneNow(Scenes::kGame);
    Frames(3);
    Touch();
    EXPECT_EQ(hub().notification->sublineText->text, "That's 4 of 4!");

    // The same screen in a world that has no identity (as the editor's new world).
    hub().notification->OnClick();
    // 200 frames are about 3.3 seconds, enough for the slow motion to run out and the panel to
    // close before the second rescue.
    Frames(200);
    // Set back by hand, so that finding it still false at the end proves the second rescue wrote
    // nothing here.
    records().deer[0].saved = false;
    // Taken before the id is cleared, so the last check reads these same records whatever the
    // lookup would give by then.
    WorldSaveData& kept = records();
    hub().scroller->world->id.clear();
    // The creature is made ready again in place; a reload would bring the world's id back.
    creature().object->SetActive(true);
    creature().Reset();
    Touch();
    EXPECT_TRUE(creature().jumped) << "the leap plays";
    const std::string name = creature().creature ? creature().creature->name : "creature";
    // Without stored records there is nothing to count, so the wording changes to "the" and the
    // subline gives no numbers.
    EXPECT_EQ(hub().notification->headerText->text, "Saved the " + name + "!");
    EXPECT_EQ(hub().notification->sublineText->text, "Thank goodness!");
    EXPECT_FALSE(kept.deer[0].saved) << "nothing is stored";
}

TEST_F(RescueScene, TheRescueSlowsTheGameThenTheOpenPanelHoldsItUntilTapped) {
    Play();
    // Asserted first, because all the timing below depends on it.
    ASSERT_TRUE(creature().aggressive) << "the game scene's creatures slow the game";
    Touch();
    Frames(30);  // half a second of real time: well slowed
    const float slowed = GameTime::timeScale();
    // Above zero tells the rescue's slowing apart from the full stop that the open panel makes
    // later.
    EXPECT_GT(slowed, 0.f);
    EXPECT_LT(slowed, 0.5f);
    // The physics step shrinks along with the time scale: at a scale of 0.25 it is a quarter as
    // long, so the number of steps in a real second stays the same.
    EXPECT_NEAR(e.time.fixedDeltaTime, slowed * GameTime::initialFixedDelta, 1e-5f);
    // With the 2 frames of Touch and the 30 above this makes 192 frames, or 3.2 seconds.
    Frames(160);  // past the three seconds
    EXPECT_EQ(GameTime::timeScale(), 0.f) << "the announcement is still open";
    // While time stands still the step is back at its initial length; scaled as before it would be
    // zero.
    EXPECT_NEAR(e.time.fixedDeltaTime, GameTime::initialFixedDelta, 1e-6f);
    hub().notification->OnClick();
    Frames(40);
    EXPECT_FALSE(hub().notification->isOpen());
    EXPECT_EQ(GameTime::timeScale(), 1.f);
}

TEST_F(RescueScene, ARescuedCreatureLeavesAnEmptyCageAfterAReload) {
    Play();
    Touch();
    hub().notification->OnClick();
    Frames(200);
    // Loaded without PlayWorldNext, so the scene meets the stored rescue and not a fresh start of
    // the world.
    e.LoadSceneNow(Scenes::kGame);
    Frames(3);
    EXPECT_TRUE(records().deer[0].saved);
    EXPECT_TRUE(hub().cage->object->activeSelf()) << "the cage still hangs there";
    EXPECT_FALSE(creature().object->activeSelf()) << "but holds no creature";
}

TEST_F(RescueScene, OddCreatureRecordsAreLoggedAndKeptAsTheyAre) {
    ScriptableWorld asset = RescueWorld();
    SaveData d;
    d.playedTutorial = true;
    d.world = *asset.world;
    d.world.id = asset.GUID;
    // The first record is odd in two ways, its kind and its column of 14, and each must show up in
    // the log.
    d.allWorldData[asset.GUID].deer = {{0, {14, 3}, false, false, 0.5f, "a-later-kind"},
                                       {2, {-1, -1}, false, false, 0.5f, ""}};
    std::filesystem::create_directories(dir + "/Save");
    ASSERT_TRUE(SaveFile::Write(dir + "/Save/" + SaveFile::kFileName, d).ok());

    // Set up before the load, because the complaints are logged while the scene is being built.
    eng::LogCapture log;
    e.LoadSceneNow(Scenes::kGame);
    Frames(3);
    EXPECT_TRUE(log.Contains("unknown kind 'a-later-kind'"));
    EXPECT_TRUE(log.Contains("(14, 3)"));
    const DeerSaveData& kept = records().deer[0];
    EXPECT_EQ(kept.creatureGUID, "a-later-kind");
    EXPECT_EQ(kept.position, (eng::Vec2i{14, 3}));
    EXPECT_EQ(creature().creature, nullptr) << "shown with the scene's own picture";
    Frames(30);
    // Half a second on, the file must still hold the kind the game doesn't know, so a game that
    // does know it can use the record.
    EXPECT_EQ(OnDisk().currentWorldData()->deer[0].creatureGUID, "a-later-kind");
}

}  // namespace
