// The local advertising service: loading on the real clock, the failure switches, and the card
// that shows an ad over everything and gives the game back when it goes.
#include <gtest/gtest.h>

#include "engine/AdCard.h"
#include "engine/Advertising.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UITree.h"

using namespace eng;

namespace {

constexpr float kDt = 1.f / 60;

// What an ad told its listener, in order.
struct Heard {
    std::vector<std::string> said;
    void Listen(FullScreenAd& ad) {
        ad.OnAdLoaded.AddListener(this, [this] { said.push_back("loaded"); });
        ad.OnAdFailedToLoad.AddListener(this,
                                        [this](const AdError&) { said.push_back("no load"); });
        ad.OnAdOpening.AddListener(this, [this] { said.push_back("opening"); });
        ad.OnAdClosed.AddListener(this, [this] { said.push_back("closed"); });
        ad.OnAdFailedToShow.AddListener(this,
                                        [this](const AdError&) { said.push_back("no show"); });
        // Only rewarded ads have this event, so for an interstitial the cast gives null and
        // nothing is added.
        if (auto* r = dynamic_cast<RewardedAd*>(&ad))
            r->OnUserEarnedReward.AddListener(this, [this] { said.push_back("earned"); });
    }
    int Count(const std::string& what) const {
        return int(std::count(said.begin(), said.end(), what));
    }
};

struct AdServiceTest : ::testing::Test {
    Engine e;
    AdService* ads = nullptr;
    void SetUp() override {
        SetLogEcho(false);
        // With no delay a load is answered on the next frame, which Loaded counts on.
        Settings::SetIntForRun("adsLoadDelayMs", 0);
        e.GetModule<Renderer>();
        ads = &AdService::Of(e);
    }
    // Settings are shared by the whole process, not held by the engine, so a failure switch left
    // on would reach the next test.
    void TearDown() override { Settings::ClearIntsForRun(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Frame(kDt);
    }
    // Adds a half to round to the nearest whole frame: 0.4 s is meant to be 24 frames, and a
    // quotient a hair below that would otherwise be cut to 23.
    void Seconds(float s) { Frames(int(s / kDt + 0.5f)); }
    template <class T>
    std::shared_ptr<T> Loaded(std::shared_ptr<T> ad) {
        ad->LoadAd();
        Frames(1);
        EXPECT_TRUE(ad->IsLoaded());
        return ad;
    }
    // Presses and releases the middle of a button, as a finger would.
    void Press(Button* b) {
        // The nodes are laid out for the size of the main picture, so the button's middle can be
        // used as the pointer position as it is.
        const Image& pic = e.GetModule<Renderer>().mainPicture();
        for (const UINode& n : CollectAllNodes(e, {float(pic.width()), float(pic.height())}))
            if (n.object == b->object) {
                Rect2 r = n.pictureRect();
                Vec2 c{r.x + r.width / 2, r.y + r.height / 2};
                e.input.PointerDown(c);
                // Press and release get a frame each, so that the interface sees both.
                Frames(1);
                e.input.PointerUp(c);
                Frames(1);
                // The click may have closed the card and destroyed its button, so the collected
                // nodes aren't used any further.
                return;
            }
        ADD_FAILURE() << "the button isn't drawn";
    }
};

}  // namespace

TEST_F(AdServiceTest, LoadsAnswerLaterOnTheRealClockAndOnlyForLiveAds) {
    Settings::SetIntForRun("adsLoadDelayMs", 500);
    e.time.timeScale = 0;  // the game stands still; the network doesn't
    auto ad = ads->CreateRewardedAd("unit");
    Heard h;
    h.Listen(*ad);
    ad->LoadAd();
    ad->LoadAd();  // one request in flight answers both
    EXPECT_TRUE(h.said.empty()) << "never from inside the call";
    // 24 frames, 0.4 s, is short of the 500 ms delay; the 12 that follow bring it to 0.6 s.
    Seconds(0.4f);
    EXPECT_FALSE(ad->IsLoaded());
    Seconds(0.2f);
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_EQ(h.said, std::vector<std::string>{"loaded"});

    // An ad destroyed or dropped while loading never answers.
    Heard gone;
    auto destroyed = ads->CreateInterstitialAd("unit");
    // Two ways of losing an ad: one is destroyed while its handle is kept, the other loses its
    // last owner.
    auto dropped = ads->CreateInterstitialAd("unit");
    gone.Listen(*destroyed);
    gone.Listen(*dropped);
    destroyed->LoadAd();
    dropped->LoadAd();
    destroyed->Destroy();
    dropped.reset();
    Seconds(1);
    EXPECT_TRUE(gone.said.empty());
    EXPECT_FALSE(destroyed->IsLoaded());
    destroyed->LoadAd();
    Seconds(1);
    EXPECT_TRUE(gone.said.empty()) << "a destroyed ad stays dead";
}

TEST_F(AdServiceTest, EachFailureIsReportedOnceFromTheNextFrameAndChangesNothingElse) {
    struct Case {
        const char* what;
        const char* unit;
        const char* switchOn;
        // What the case does: load the ad, show it, and have another ad's card up beforehand.
        bool load, show, secondShow;
        std::vector<std::string> said;
        // A show that fails doesn't use the ad up: once loaded, it stays loaded.
        bool loadedAfter;
    } cases[] = {
        {"loads switched off", "unit", "adsFailLoad", true, false, false, {"no load"}, false},
        {"an ad unit of no name", "", nullptr, true, false, false, {"no load"}, false},
        {"shows switched off",
         "unit",
         "adsFailShow",
         true,
         true,
         false,
         {"loaded", "no show"},
         true},
        {"shown before it loaded", "unit", nullptr, false, true, false, {"no show"}, false},
        {"shown while another is up",
         "unit",
         nullptr,
         true,
         true,
         true,
         {"loaded", "no show"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings::ClearIntsForRun();
        // Clearing the switches of the case before also cleared the delay, so it is set again.
        Settings::SetIntForRun("adsLoadDelayMs", 0);
        // Loaded before the switch goes on and before the log is captured, so it can't fail itself
        // or add to the warnings counted.
        auto other = Loaded(ads->CreateInterstitialAd("other"));
        if (c.secondShow) other->Show();
        if (c.switchOn) Settings::SetIntForRun(c.switchOn, 1);
        LogCapture cap;
        auto ad = ads->CreateRewardedAd(c.unit);
        Heard h;
        h.Listen(*ad);
        if (c.load) {
            ad->LoadAd();
            Frames(1);
        }
        if (c.show) ad->Show();
        EXPECT_EQ(h.Count("no show"), 0) << "never from inside the call";
        // The first frame brings the report; the second would show one given twice.
        Frames(2);
        EXPECT_EQ(h.said, c.said);
        EXPECT_EQ(ad->IsLoaded(), c.loadedAfter);
        EXPECT_EQ(ads->isShowing(), c.secondShow) << "only the other ad's card, if any";
        EXPECT_EQ(cap.Count(LogLevel::Warning), 1) << "one line says why";
        // Only the last case leaves a card up, the other ad's, and it is taken down before the
        // scene ends.
        if (ads->card()) ads->card()->Close();
        Frames(1);
    }
}

TEST_F(AdServiceTest, TheCardCountsDownTheRewardAndItsButtonClosesIt) {
    struct Case {
        const char* what;
        bool rewarded;
        float watchSeconds;
        const std::string& before;
        const std::string& after;
        bool earned;
    };
    const AdCardLook& look = AdCardLook::Get();
    // If the countdown were zero or a text empty, the comparisons below could pass without showing
    // anything.
    ASSERT_GT(look.rewardedSeconds, 0);
    ASSERT_FALSE(look.skipText.empty());
    ASSERT_FALSE(look.closeText.empty());
    const Case cases[] = {
        {"rewarded, watched to the end", true, look.rewardedSeconds + 0.1f, look.skipText,
         look.closeText, true},
        {"rewarded, skipped", true, look.rewardedSeconds / 2, look.skipText, look.skipText, false},
        {"interstitial", false, 1, look.closeText, look.closeText, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Held as the common base, so that both kinds of ad go through the same steps.
        std::shared_ptr<FullScreenAd> ad;
        if (c.rewarded)
            ad = Loaded(ads->CreateRewardedAd("unit"));
        else
            ad = Loaded(ads->CreateInterstitialAd("unit"));
        Heard h;
        h.Listen(*ad);
        std::vector<bool> changes;
        // The service outlives this list, which is new for each case, so the listener is removed
        // at the end of the pass.
        ads->showingChanged.AddListener(&changes, [&](bool up) { changes.push_back(up); });
        ad->Show();
        ASSERT_TRUE(ads->isShowing());
        EXPECT_EQ(changes, std::vector<bool>{true}) << "at once, so time can stop this frame";
        EXPECT_FALSE(ad->IsLoaded()) << "an ad is shown once";
        AdCard* card = ads->card();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->buttonText(), c.before);

        Seconds(c.watchSeconds);
        EXPECT_EQ(card->buttonText(), c.after);
        EXPECT_EQ(h.Count("earned"), c.earned ? 1 : 0);
        Press(card->button());
        EXPECT_FALSE(ads->isShowing());
        EXPECT_EQ(changes, (std::vector<bool>{true, false}));
        EXPECT_EQ(e.FindObject("Advertisement"), nullptr);
        // No "loaded" here, because listening began after the load. The reward comes while the
        // card is still up, so before "closed".
        std::vector<std::string> said{"opening"};
        if (c.earned) said.push_back("earned");
        said.push_back("closed");
        EXPECT_EQ(h.said, said);
        ad->LoadAd();
        Frames(1);
        EXPECT_TRUE(ad->IsLoaded()) << "a shown ad can be loaded again";
        ads->showingChanged.RemoveListener(&changes);
    }
}

TEST_F(AdServiceTest, WhileTheCardIsUpNothingBeneathItFeelsAPressOrAKey) {
    // A game button under the card, on a canvas above the scene wipes.
    Object* canvas = e.CreateObject("game interface");
    canvas->AddComponent<Canvas>()->sortingOrder = 32000;
    Object* under = e.CreateObject("under", canvas);
    // Stretched over the whole canvas, so the press at (5, 5) would land on it if the card let it
    // through.
    under->AddComponent<RectTransform>()->Stretch();
    under->AddComponent<UIImage>();
    auto* gameButton = under->AddComponent<Button>();
    int gameClicks = 0;
    gameButton->onClick.AddListener(&gameClicks, [&] { ++gameClicks; });
    e.RegisterScene("next", [](Engine&) {});

    auto ad = Loaded(ads->CreateInterstitialAd("unit"));
    ad->Show();
    Frames(1);
    e.input.PointerDown({5, 5});
    Frames(1);
    e.input.PointerUp({5, 5});
    // Pressed while the card is up, to show that keys are held back as well as the pointer.
    e.input.KeyDown(Key::Escape);
    Frames(1);
    EXPECT_FALSE(e.input.GetKeyDown(Key::Escape));
    EXPECT_EQ(gameClicks, 0);
    e.input.KeyUp(Key::Escape);

    // The new scene is empty, so the card found afterwards can only be the one carried over.
    e.LoadScene("next");
    Frames(1);
    ASSERT_TRUE(ads->isShowing()) << "the card outlives the scene it went up in";
    ASSERT_NE(e.FindObject("Advertisement"), nullptr);
    Press(ads->card()->button());
    EXPECT_FALSE(ads->isShowing());
    EXPECT_FALSE(e.input.keysHeldBack());
}

TEST_F(AdServiceTest, ACardTakenAwayOtherwiseStillGivesEverythingBack) {
    std::vector<bool> changes;
    ads->showingChanged.AddListener(&changes, [&](bool up) { changes.push_back(up); });
    // The ad destroyed while it is up: the card goes, and the ad has no one left to tell.
    auto ad = Loaded(ads->CreateRewardedAd("unit"));
    Heard h;
    h.Listen(*ad);
    ad->Show();
    // Closing by the button would say "closed"; a destroyed ad says nothing more, though the
    // service still reports that the showing ended.
    ad->Destroy();
    Frames(1);
    EXPECT_FALSE(ads->isShowing());
    EXPECT_FALSE(e.input.keysHeldBack());
    EXPECT_EQ(e.FindObject("Advertisement"), nullptr);
    EXPECT_EQ(h.said, std::vector<std::string>{"opening"});

    // The card destroyed with everything else: the ad closes.
    auto next = Loaded(ads->CreateInterstitialAd("unit"));
    h.Listen(*next);
    next->Show();
    // No frame runs between this and the checks, so everything must be given back within the call
    // itself.
    e.DestroyImmediate(e.FindObject("Advertisement"));
    EXPECT_FALSE(ads->isShowing());
    EXPECT_FALSE(e.input.keysHeldBack());
    EXPECT_EQ(h.Count("closed"), 1);
    // Each of the two cards gave one start and one end, in turn.
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false}));
}
