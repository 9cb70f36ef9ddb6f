// Advertising: one component on the application hub keeps a rewarded video (the merchant's
// story) and an interstitial loaded ahead of time through the advertising service, shows them
// when asked and tells the shop how the story went. While an ad is up, game time stands still.
// The two ad unit identifiers are settings of the game's advertising account, kept in
// assets/ads.json.
#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "frame/hub/SceneLoadAd.h"

namespace eng {
class RewardedAd;
class InterstitialAd;
struct AdError;
}  // namespace eng

namespace Lyren {

class Ads : public eng::Component, public SceneLoadAd {
  public:
    class InterstitialFinishedEvent : public eng::Event<> {};
    class RewardEvent : public eng::Event<> {};

    std::shared_ptr<eng::RewardedAd> ravenReward;
    std::shared_ptr<eng::InterstitialAd> interstitial;
    std::string rewardedAdUnitID;
    std::string interstitialAdUnitID;
    InterstitialFinishedEvent interstitialFinished;
    RewardEvent rewardedFinished;
    RewardEvent rewardFailedToLoad;
    RewardEvent rewardFailedToPlay;
    bool waitingForSceneLoadAd = false;

    void SetupRewarded();
    void SetupInterstitial();
    std::shared_ptr<eng::RewardedAd> CreateAndLoadRewardedAd(const std::string& adUnitId);
    void LoadInterstitial(const std::string& adUnitId);

    // The shop's story: shows the rewarded video if one is loaded; otherwise asks for a fresh one
    // and shows nothing now (the player may ask again).
    void WatchRewardedAd();
    // Shows the interstitial if one is loaded, which settles an owed one.
    void ShowInterstitial() override;
    bool IsWaitingForSceneLoadAd() const override { return waitingForSceneLoadAd; }

    // The rewarded video.
    void HandleRewardedAdLoaded() {}
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();
    void HandleRewardedAdFailedToLoad(const eng::AdError& error);
    void HandleRewardedAdFailedToShow(const eng::AdError& error);
    void HandleRewardedAdOpening() {}
    // The interstitial. Only loading and closing are listened to: one that fails to load stays
    // unloaded until the end of the run, and is skipped whenever it is asked for.
    void HandleOnAdLoaded() {}
    void HandleOnAdClosed();
    void HandleOnAdFailedToLoad(const eng::AdError&) {}
    void HandleOnAdOpened() {}
    void HandleOnAdLeavingApplication() {}

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void HoldTime(bool adIsUp);
};

}  // namespace Lyren
