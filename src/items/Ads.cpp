#include "items/Ads.h"

#include "engine/Advertising.h"
#include "engine/Engine.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "frame/GameTime.h"

namespace Lyren {
namespace {

constexpr const char* kUnitsFile = "ads.json";

struct AdUnits {
    std::string rewarded, interstitial;
};

// Read once. A unit the file doesn't give stays empty, and the service refuses to fill it.
const AdUnits& Units() {
    static const AdUnits units = [] {
        AdUnits u;
        nlohmann::json j = nlohmann::json::object();
        if (!eng::ReadJsonAsset(kUnitsFile, j, "advertising account settings")) return u;
        auto read = [&](const char* key, std::string& out) {
            auto it = j.find(key);
            if (it != j.end() && it->is_string() && !it->get<std::string>().empty())
                out = it->get<std::string>();
            else
                eng::LogErrorF("{}: '{}' should be the ad unit's identifier",
                               eng::Paths::Asset(kUnitsFile), key);
        };
        read("rewardedAdUnitID", u.rewarded);
        read("interstitialAdUnitID", u.interstitial);
        return u;
    }();
    return units;
}

eng::AdService& Service(eng::Component& c) {
    return eng::AdService::Of(c.engine());
}

}  // namespace

void Ads::Awake() {
    eng::AdService& service = Service(*this);
    eng::RequestConfiguration config;
    config.tagForUnderAgeOfConsent = true;
    config.maxAdContentRating = eng::MaxAdContentRating::G;
    service.SetRequestConfiguration(config);
    service.showingChanged.AddListener(this, [this](bool up) { HoldTime(up); });
    SetupRewarded();
    SetupInterstitial();
}

void Ads::SetupRewarded() {
    rewardedAdUnitID = Units().rewarded;
    ravenReward = CreateAndLoadRewardedAd(rewardedAdUnitID);
}

void Ads::SetupInterstitial() {
    interstitialAdUnitID = Units().interstitial;
    LoadInterstitial(interstitialAdUnitID);
}

std::shared_ptr<eng::RewardedAd> Ads::CreateAndLoadRewardedAd(const std::string& adUnitId) {
    auto ad = Service(*this).CreateRewardedAd(adUnitId);
    ad->OnAdLoaded.AddListener(this, [this] { HandleRewardedAdLoaded(); });
    ad->OnUserEarnedReward.AddListener(this, [this] { HandleUserEarnedReward(); });
    ad->OnAdClosed.AddListener(this, [this] { HandleRewardedAdClosed(); });
    ad->OnAdFailedToLoad.AddListener(
        this, [this](const eng::AdError& e) { HandleRewardedAdFailedToLoad(e); });
    ad->OnAdFailedToShow.AddListener(
        this, [this](const eng::AdError& e) { HandleRewardedAdFailedToShow(e); });
    ad->LoadAd(eng::AdRequest{});
    return ad;
}

void Ads::LoadInterstitial(const std::string& adUnitId) {
    interstitial = Service(*this).CreateInterstitialAd(adUnitId);
    interstitial->OnAdLoaded.AddListener(this, [this] { HandleOnAdLoaded(); });
    interstitial->OnAdClosed.AddListener(this, [this] { HandleOnAdClosed(); });
    interstitial->LoadAd(eng::AdRequest{});
}

void Ads::WatchRewardedAd() {
    if (ravenReward && ravenReward->IsLoaded())
        ravenReward->Show();
    else
        SetupRewarded();
}

void Ads::ShowInterstitial() {
    if (!interstitial || !interstitial->IsLoaded()) return;  // an owed one waits for the next try
    interstitial->Show();
    waitingForSceneLoadAd = false;
}

void Ads::HandleUserEarnedReward() {
    ravenReward = CreateAndLoadRewardedAd(rewardedAdUnitID);
    rewardedFinished.Invoke();
}

void Ads::HandleRewardedAdClosed() {
    // After an earned reward this is the fresh ad, which is loading already.
    if (ravenReward) ravenReward->LoadAd(eng::AdRequest{});
}

void Ads::HandleRewardedAdFailedToLoad(const eng::AdError&) {
    rewardFailedToLoad.Invoke();
}

void Ads::HandleRewardedAdFailedToShow(const eng::AdError&) {
    rewardFailedToPlay.Invoke();
}

void Ads::HandleOnAdClosed() {
    LoadInterstitial(interstitialAdUnitID);
    interstitialFinished.Invoke();
}

void Ads::HoldTime(bool adIsUp) {
    if (adIsUp)
        GameTime::SetEffector(this, 0);
    else
        GameTime::RemoveEffector(this);
}

void Ads::Update() {
    eng::AdService& service = Service(*this);
    // Asked again each frame, so a request made while the ad is up can't start time under it.
    if (service.isShowing()) {
        HoldTime(true);
        return;
    }
    // Debug keys: the story's video and an interstitial, as the shop would ask for them.
    const eng::Input& in = engine().input;
    if (in.GetKeyDown(eng::Key::F9)) WatchRewardedAd();
    if (in.GetKeyDown(eng::Key::F10)) ShowInterstitial();
}

void Ads::OnDestroy() {
    eng::AdService& service = Service(*this);
    service.showingChanged.RemoveListener(this);
    // From every ad, not only the two held now: a rewarded video replaced while it was up (its
    // reward earned) still closes later, and must not call back into a component that has gone.
    service.RemoveListeners(this);
    GameTime::RemoveEffector(this);
    if (interstitial) interstitial->Destroy();
}

}  // namespace Lyren
