// The hub's advertising: what each way through the merchant's story and the interstitial leaves
// behind — the reward given or not, a fresh ad on its way, and the game running again.
#include "items/Ads.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/AdCard.h"
#include "engine/Advertising.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Settings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/UITree.h"
#include "frame/GameTime.h"
#include "frame/hub/GameSystem.h"

using namespace Lyren;

namespace {

constexpr float kDt = 1.f / 60;

// Runs the advertising in a real engine stepped by hand. SetUp prepares settings and empty scenes,
// MakeHub builds the hub and ties its four events to the counters, and the tests then advance
// frames, press the card's button and compare the counters. Settings that affect loading have to
// be in place before MakeHub, because the first ads are requested along with the hub.
struct AdsTest : ::testing::Test {
    eng::Engine e;
    Ads* ads = nullptr;
    eng::AdService* service = nullptr;
    int finished = 0, failedToLoad = 0, failedToPlay = 0, interstitialsDone = 0;
    std::string dataDir;

    void SetUp() override {
        eng::SetLogEcho(false);
        // Each test has a folder named after it, emptied first, so nothing saved by another test
        // or an earlier run is read back.
        dataDir = testing::TempDir() + "/ads-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dataDir);
        eng::Paths::SetDataDirOverride(dataDir);
        // With no delay a requested ad is ready after one frame. Tests about slow loading set a
        // longer delay over this one.
        eng::Settings::SetIntForRun("adsLoadDelayMs", 0);
        GameSystem::sendNewPlayerToTutorial = false;
        e.GetModule<eng::Renderer>();
        for (const char* n : {"Game", "WorldSelect", "Title"})
            e.RegisterScene(n, [](eng::Engine&) {});
        service = &eng::AdService::Of(e);
    }
    void TearDown() override {
        // Time effectors, run settings, the tutorial flag and the data folder are shared by the
        // whole process and outlive this engine. Left as they are, they would change the tests
        // that follow, for instance by holding time still after a test that ends with a card up.
        GameTime::ClearTimeEffectors();
        eng::Settings::ClearIntsForRun();
        GameSystem::sendNewPlayerToTutorial = true;
        eng::Paths::SetDataDirOverride("");
    }

    // The application hub as the game builds it: clock, advertising, hub, on one object that
    // survives scene loads (no transitions, so scene changes happen at once).
    void MakeHub() {
        eng::Object* o = e.CreateObject("GameSystem");
        // The object stays inactive while its components are added and wired, so that when it is
        // switched on the hub already has its ads and scene paths.
        o->SetActive(false);
        o->AddComponent<GameTime>();
        ads = o->AddComponent<Ads>();
        auto* hub = o->AddComponent<GameSystem>();
        hub->ads = ads;
        hub->sceneLoadAd = ads;
        hub->gameScene.scenePath = "Game";
        hub->worldSelect.scenePath = "WorldSelect";
        hub->titleScene.scenePath = "Title";
        o->SetActive(true);
        ads->rewardedFinished.AddListener(this, [this] { ++finished; });
        ads->rewardFailedToLoad.AddListener(this, [this] { ++failedToLoad; });
        ads->rewardFailedToPlay.AddListener(this, [this] { ++failedToPlay; });
        ads->interstitialFinished.AddListener(this, [this] { ++interstitialsDone; });
        // Comes after the listeners are added, so events raised from this load onwards are
        // counted. No interstitial is owed yet, so the load shows none.
        e.LoadSceneNow("Game");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Frame(kDt);
    }
    // The added half rounds to the nearest frame. One second divided by kDt may come out just
    // below 60 in floating point, and plain truncation would then run 59 frames.
    void Seconds(float s) { Frames(int(s / kDt + 0.5f)); }
    // Press and release fall in separate frames, so the interface sees the pointer go down before
    // it comes up. A press therefore also moves the engine on by two frames, enough for an ad
    // without delay to load.
    void PressAt(eng::Vec2 p) {
        e.input.PointerDown(p);
        Frames(1);
        e.input.PointerUp(p);
        Frames(1);
    }
    // Looks for the button among the nodes laid out for the picture's current size and presses the
    // middle of its rectangle, as a player would. A button that isn't laid out fails the test
    // instead of being skipped quietly.
    void Press(eng::Button* b) {
        const eng::Image& pic = e.GetModule<eng::Renderer>().mainPicture();
        for (const eng::UINode& n :
             eng::CollectAllNodes(e, {float(pic.width()), float(pic.height())}))
            if (n.object == b->object) {
                eng::Rect2 r = n.pictureRect();
                PressAt({r.x + r.width / 2, r.y + r.height / 2});
                return;
            }
        ADD_FAILURE() << "the button isn't drawn";
    }
    // The game runs again: time, keys and presses are its own.
    void ExpectTheGameRuns() {
        EXPECT_FALSE(service->isShowing());
        EXPECT_FLOAT_EQ(e.time.timeScale, 1);
        EXPECT_FALSE(e.input.keysHeldBack());
        EXPECT_EQ(e.FindObject("Advertisement"), nullptr);
    }
};

}  // namespace

TEST_F(AdsTest, RequestsAreTaggedForChildrenAndBothAdsLoadAhead) {
    MakeHub();
    const eng::RequestConfiguration& c = service->requestConfiguration();
    EXPECT_TRUE(c.tagForUnderAgeOfConsent);
    EXPECT_EQ(c.maxAdContentRating, eng::MaxAdContentRating::G);
    EXPECT_FALSE(ads->rewardedAdUnitID.empty());
    EXPECT_FALSE(ads->interstitialAdUnitID.empty());
    EXPECT_NE(ads->rewardedAdUnitID, ads->interstitialAdUnitID);
    Frames(1);
    EXPECT_TRUE(ads->ravenReward->IsLoaded());
    EXPECT_TRUE(ads->interstitial->IsLoaded());
}

TEST_F(AdsTest, AStoryWatchedToTheEndPaysOnceHoldsTheGameAndLoadsAFreshOne) {
    MakeHub();
    Frames(1);
    // Kept so that the ad held after the reward can be told apart from the one that was shown.
    auto watched = ads->ravenReward;
    ads->WatchRewardedAd();
    ASSERT_TRUE(service->isShowing());
    EXPECT_FLOAT_EQ(e.time.timeScale, 0) << "at once, before the next physics step";
    float gameClock = GameTime::time;
    e.input.KeyDown(eng::Key::F9);  // a second ask can't get through the card
    Frames(1);
    e.input.KeyUp(eng::Key::F9);

    // The reward is due when the story's time is up, not when the card is closed. The extra 0.1 s
    // carries the clock past that moment, with the card still on screen.
    Seconds(eng::AdCardLook::Get().rewardedSeconds + 0.1f);
    EXPECT_EQ(finished, 1);
    EXPECT_NE(ads->ravenReward, watched) << "a fresh ad replaces the one earned";
    EXPECT_TRUE(service->isShowing()) << "the card waits for its button";
    EXPECT_FLOAT_EQ(GameTime::time, gameClock) << "game time stood still";
    Press(service->card()->button());
    EXPECT_EQ(finished, 1) << "closing pays nothing more";
    ExpectTheGameRuns();
    EXPECT_TRUE(ads->ravenReward->IsLoaded());
    Frames(2);
    EXPECT_GT(GameTime::time, gameClock);
}

TEST_F(AdsTest, EveryOtherWayThroughTheStoryGivesNothing) {
    struct Case {
        const char* what;
        const char* switchOn;
        int loadDelayMs;
        bool skip;
        int failedToLoad, failedToPlay;
        bool sameAd;       // the ad asked for is still the one held
        bool loadedAfter;  // one is ready for the player's next ask
    } cases[] = {
        {"skipped", nullptr, 0, true, 0, 0, true, true},
        {"not loaded yet when asked", nullptr, 5000, false, 0, 0, false, false},
        {"failed to load", "adsFailLoad", 0, false, 2, 0, false, false},
        {"failed to show", "adsFailShow", 0, false, 0, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Settings::ClearIntsForRun();
        // Clearing the settings also removed the zero delay from SetUp, so it is set again for
        // each case. The 5000 ms case runs for just two frames, about 33 ms, and so never gets its
        // ad.
        eng::Settings::SetIntForRun("adsLoadDelayMs", c.loadDelayMs);
        if (c.switchOn) eng::Settings::SetIntForRun(c.switchOn, 1);
        finished = failedToLoad = failedToPlay = 0;
        MakeHub();
        Frames(1);
        auto asked = ads->ravenReward;
        ads->WatchRewardedAd();
        if (c.skip) {
            ASSERT_TRUE(service->isShowing());
            Seconds(1);
            EXPECT_EQ(service->card()->buttonText(), eng::AdCardLook::Get().skipText);
            Press(service->card()->button());
        }
        Frames(1);
        EXPECT_EQ(finished, 0);
        EXPECT_EQ(failedToLoad, c.failedToLoad);
        EXPECT_EQ(failedToPlay, c.failedToPlay);
        EXPECT_EQ(ads->ravenReward == asked, c.sameAd);
        EXPECT_EQ(ads->ravenReward->IsLoaded(), c.loadedAfter);
        ExpectTheGameRuns();
        // The next case builds its own hub, so this one has to go first or two would share the
        // service and the counters.
        e.DestroyImmediate(ads->object);
    }
}

TEST_F(AdsTest, AnInterstitialClosedIsReplacedByAFreshOne) {
    MakeHub();
    Frames(1);
    auto shown = ads->interstitial;
    // Stands in for finishing a world. Showing the interstitial settles what is owed, so the flag
    // must be down while the card is still up.
    ads->waitingForSceneLoadAd = true;
    ads->ShowInterstitial();
    ASSERT_TRUE(service->isShowing());
    EXPECT_FALSE(ads->waitingForSceneLoadAd);
    EXPECT_FLOAT_EQ(e.time.timeScale, 0);
    EXPECT_EQ(service->card()->buttonText(), eng::AdCardLook::Get().closeText);
    Press(service->card()->button());
    EXPECT_EQ(interstitialsDone, 1);
    EXPECT_NE(ads->interstitial, shown);
    ExpectTheGameRuns();
    EXPECT_TRUE(ads->interstitial->IsLoaded());
}

TEST_F(AdsTest, AnInterstitialOwedForAFinishedWorldWaitsForASceneLoadThatFindsOneReady) {
    eng::Settings::SetIntForRun("adsLoadDelayMs", 2000);
    MakeHub();
    // Leaving the victory screen before the first interstitial has loaded.
    ads->waitingForSceneLoadAd = true;
    e.LoadSceneNow("WorldSelect");
    EXPECT_FALSE(service->isShowing());
    EXPECT_TRUE(ads->waitingForSceneLoadAd) << "still owed";
    Seconds(2.1f);
    EXPECT_FALSE(service->isShowing()) << "only a scene load shows it";
    e.LoadSceneNow("Game");
    ASSERT_TRUE(service->isShowing());
    EXPECT_FALSE(ads->waitingForSceneLoadAd);
    Press(service->card()->button());
    ExpectTheGameRuns();
    // Gives the replacement time to load, 126 frames against its 2000 ms. The scene load below
    // then shows nothing because nothing is owed, not because no ad is ready.
    Seconds(2.1f);
    e.LoadSceneNow("WorldSelect");
    EXPECT_FALSE(service->isShowing()) << "one interstitial for one finished world";
}

TEST_F(AdsTest, AnInterstitialThatFailedToLoadIsNotAskedForAgainThatRun) {
    eng::Settings::SetIntForRun("adsFailLoad", 1);
    MakeHub();
    Frames(1);
    // Any new request from here on would succeed within a frame, so an interstitial still unloaded
    // after three scene loads shows that none was made. What is owed stays owed.
    eng::Settings::SetIntForRun("adsFailLoad", 0);  // the network is back
    ads->waitingForSceneLoadAd = true;
    for (const char* scene : {"WorldSelect", "Game", "Title"}) {
        e.LoadSceneNow(scene);
        Frames(10);
    }
    EXPECT_FALSE(ads->interstitial->IsLoaded());
    EXPECT_FALSE(service->isShowing());
    EXPECT_TRUE(ads->waitingForSceneLoadAd);
    ExpectTheGameRuns();
}

TEST_F(AdsTest, AHubGoneWhileAnEarnedStoryIsUpHearsNothingMore) {
    MakeHub();
    Frames(1);
    ads->WatchRewardedAd();
    // Earning the reward made the hub take a fresh ad, so the one on the card is now held apart
    // from it.
    Seconds(eng::AdCardLook::Get().rewardedSeconds + 0.1f);
    ASSERT_EQ(finished, 1);
    // The ad on the card is no longer the hub's own; its closing must not reach the hub.
    e.DestroyImmediate(ads->object);
    ASSERT_TRUE(service->isShowing());
    Press(service->card()->button());
    EXPECT_FALSE(service->isShowing());
    // The clock component went with the hub's object, yet closing the card must still set the
    // engine's time running again.
    EXPECT_FLOAT_EQ(e.time.timeScale, 1);
}
