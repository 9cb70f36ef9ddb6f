#include "engine/Advertising.h"

#include <algorithm>
#include <cmath>

#include "engine/AdCard.h"
#include "engine/Log.h"
#include "engine/Settings.h"

namespace eng {
namespace {

const char* KindName(FullScreenAd::Kind k) {
    return k == FullScreenAd::Kind::Rewarded ? "rewarded" : "interstitial";
}

}  // namespace

// ---- one ad ----------------------------------------------------------------------------------

FullScreenAd::FullScreenAd(AdService& service, std::string adUnitId, Kind kind)
    : service_(&service), adUnitId_(std::move(adUnitId)), kind_(kind) {}

FullScreenAd::~FullScreenAd() = default;

void FullScreenAd::LoadAd(const AdRequest&) {
    if (!service_ || state_ == State::Destroyed) {
        LogWarningF("A destroyed {} ad of unit '{}' was asked to load", KindName(kind_), adUnitId_);
        return;
    }
    if (state_ != State::Idle) return;  // loading, loaded or up already
    service_->StartLoad(*this);
}

void FullScreenAd::Show() {
    if (!service_ || state_ == State::Destroyed) return;
    service_->StartShow(*this);
}

void FullScreenAd::Destroy() {
    if (state_ == State::Destroyed) return;
    bool showing = state_ == State::Showing;
    state_ = State::Destroyed;
    OnAdLoaded.RemoveAllListeners();
    OnAdFailedToLoad.RemoveAllListeners();
    OnAdOpening.RemoveAllListeners();
    OnAdClosed.RemoveAllListeners();
    OnAdFailedToShow.RemoveAllListeners();
    if (auto* r = dynamic_cast<RewardedAd*>(this)) r->OnUserEarnedReward.RemoveAllListeners();
    if (showing && service_) service_->Dismiss(*this);
}

void FullScreenAd::RemoveListeners(const void* owner) {
    OnAdLoaded.RemoveListener(owner);
    OnAdFailedToLoad.RemoveListener(owner);
    OnAdOpening.RemoveListener(owner);
    OnAdClosed.RemoveListener(owner);
    OnAdFailedToShow.RemoveListener(owner);
    if (auto* r = dynamic_cast<RewardedAd*>(this)) r->OnUserEarnedReward.RemoveListener(owner);
}

// ---- the service -----------------------------------------------------------------------------

AdService::~AdService() {
    for (auto& w : ads_)
        if (auto ad = w.lock()) ad->service_ = nullptr;
}

template <class T>
std::shared_ptr<T> AdService::Adopt(T* raw) {
    std::shared_ptr<T> ad(raw);
    std::erase_if(ads_, [](const std::weak_ptr<FullScreenAd>& w) { return w.expired(); });
    ads_.push_back(ad);
    return ad;
}

std::shared_ptr<RewardedAd> AdService::CreateRewardedAd(const std::string& adUnitId) {
    return Adopt(new RewardedAd(*this, adUnitId));
}

std::shared_ptr<InterstitialAd> AdService::CreateInterstitialAd(const std::string& adUnitId) {
    return Adopt(new InterstitialAd(*this, adUnitId));
}

void AdService::RemoveListeners(const void* owner) {
    for (auto& w : ads_)
        if (auto ad = w.lock()) ad->RemoveListeners(owner);
}

void AdService::StartLoad(FullScreenAd& ad) {
    ad.state_ = FullScreenAd::State::Loading;
    int ms = Settings::GetInt("adsLoadDelayMs", -1);
    float seconds = ms >= 0 ? float(ms) / 1000.f : AdCardLook::Get().loadSeconds;
    // An unknown unit can't be filled by any network; the switch fails every request it sees.
    bool fail = ad.adUnitId().empty() || Settings::GetInt("adsFailLoad", 0) != 0;
    loads_.push_back({ad.weak_from_this(), std::max(seconds, 0.f), fail});
}

void AdService::StartShow(FullScreenAd& ad) {
    std::string why;
    if (ad.state_ == FullScreenAd::State::Showing)
        why = "it is showing already";
    else if (ad.state_ != FullScreenAd::State::Loaded)
        why = "it isn't loaded";
    else if (shown_)
        why = "another ad is showing";
    else if (Settings::GetInt("adsFailShow", 0) != 0)
        why = "shows are switched off (adsFailShow)";
    if (!why.empty()) {
        LogWarningF("The {} ad of unit '{}' can't be shown: {}", KindName(ad.kind()), ad.adUnitId(),
                    why);
        showFailures_.push_back({ad.weak_from_this(), {why}});
        return;
    }
    ad.state_ = FullScreenAd::State::Showing;
    shown_ = ad.shared_from_this();
    engine.input.HoldBackKeys(true);
    card_ = AdCard::Put(engine, *this, ad.kind());
    showingChanged.Invoke(true);
    ad.OnAdOpening.Invoke();
}

void AdService::FrameUpdate(float realDt) {
    // Work on what is due now; the callbacks may ask for more.
    auto failures = std::move(showFailures_);
    showFailures_.clear();
    for (auto& f : failures)
        if (auto ad = f.ad.lock(); ad && ad->state_ != FullScreenAd::State::Destroyed)
            ad->OnAdFailedToShow.Invoke(f.error);

    std::vector<Pending> due;
    for (auto it = loads_.begin(); it != loads_.end();) {
        auto ad = it->ad.lock();
        if (!ad || ad->state_ != FullScreenAd::State::Loading) {
            it = loads_.erase(it);
            continue;
        }
        it->remaining -= realDt;
        if (it->remaining <= 0) {
            due.push_back(*it);
            it = loads_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) {
        auto ad = p.ad.lock();
        if (!ad || ad->state_ != FullScreenAd::State::Loading) continue;
        if (p.fail) {
            ad->state_ = FullScreenAd::State::Idle;
            AdError e{ad->adUnitId().empty() ? "no ad unit id" : "no fill (adsFailLoad)"};
            LogWarningF("The {} ad of unit '{}' failed to load: {}", KindName(ad->kind()),
                        ad->adUnitId(), e.message);
            ad->OnAdFailedToLoad.Invoke(e);
        } else {
            ad->state_ = FullScreenAd::State::Loaded;
            ad->OnAdLoaded.Invoke();
        }
    }
}

void AdService::CardEarned() {
    if (shown_ && shown_->kind() == FullScreenAd::Kind::Rewarded)
        static_cast<RewardedAd&>(*shown_).OnUserEarnedReward.Invoke();
}

void AdService::CardGone() {
    if (!shown_) return;
    // Kept until its listeners have heard it closed: one of them may drop the last reference.
    std::shared_ptr<FullScreenAd> ad = std::move(shown_);
    shown_ = nullptr;
    card_ = nullptr;
    engine.input.HoldBackKeys(false);
    if (ad->state_ == FullScreenAd::State::Showing) ad->state_ = FullScreenAd::State::Idle;
    showingChanged.Invoke(false);
    ad->OnAdClosed.Invoke();
}

void AdService::Dismiss(FullScreenAd& ad) {
    if (shown_.get() != &ad || !card_) return;
    AdCard* card = card_;
    CardGone();
    card->Dismissed();
}

}  // namespace eng
