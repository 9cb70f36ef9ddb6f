// The advertising service: rewarded videos and interstitials of an ad unit, loaded ahead of time
// and shown over the whole game. This one is local: an ad "loads" after a short delay on the real
// clock and is shown as a card of its own (AdCard.h) over every scene. Switches in the stored
// settings make every load or every show fail, so each failure path can be seen:
//   "adsFailLoad"     1: every load requested from now on fails
//   "adsFailShow"     1: every show fails
//   "adsLoadDelayMs"  how long a load takes, in real milliseconds (unset: the card file's
//                     "loadSeconds"); 0 completes at the next frame
// The service's callbacks (loaded, failed, earned, closed) come from the engine's frame, never
// from inside the call that asked, as a remote service's would.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Event.h"

namespace eng {

class AdCard;
class AdService;

enum class MaxAdContentRating { Unspecified, G, PG, T, MA };

// Applies to every request made after it is set.
struct RequestConfiguration {
    bool tagForUnderAgeOfConsent = false;
    MaxAdContentRating maxAdContentRating = MaxAdContentRating::Unspecified;
};

// The default request: nothing targeted, no keywords.
struct AdRequest {};

struct AdError {
    std::string message;
};

// One ad of an ad unit. It can be loaded, shown once it is loaded, and loaded again after it has
// been shown. Dropping the last reference or Destroy() cancels a load in flight and takes every
// listener off; a destroyed ad does nothing more.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
  public:
    enum class Kind { Rewarded, Interstitial };
    enum class State { Idle, Loading, Loaded, Showing, Destroyed };

    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    Event<> OnAdLoaded;
    Event<const AdError&> OnAdFailedToLoad;
    Event<> OnAdOpening;  // the card has gone up
    Event<> OnAdClosed;
    Event<const AdError&> OnAdFailedToShow;

    // Asks for an ad. Nothing happens while one is loading or loaded already: the request in
    // flight answers.
    void LoadAd(const AdRequest& request = {});
    bool IsLoaded() const { return state_ == State::Loaded; }
    // Puts the loaded ad up. It fails (OnAdFailedToShow, from the next frame) when the ad isn't
    // loaded, another ad is showing or shows are switched off; a loaded ad stays loaded then.
    void Show();
    void Destroy();

    Kind kind() const { return kind_; }
    State state() const { return state_; }
    const std::string& adUnitId() const { return adUnitId_; }

  protected:
    FullScreenAd(AdService& service, std::string adUnitId, Kind kind);

  private:
    friend class AdService;
    void RemoveListeners(const void* owner);
    AdService* service_;
    std::string adUnitId_;
    Kind kind_;
    State state_ = State::Idle;
};

class RewardedAd : public FullScreenAd {
  public:
    // The video has played to its end; raised while the card is still up, before OnAdClosed.
    Event<> OnUserEarnedReward;

  private:
    friend class AdService;
    RewardedAd(AdService& s, std::string unit) : FullScreenAd(s, std::move(unit), Kind::Rewarded) {}
};

class InterstitialAd : public FullScreenAd {
  private:
    friend class AdService;
    InterstitialAd(AdService& s, std::string unit)
        : FullScreenAd(s, std::move(unit), Kind::Interstitial) {}
};

class AdService : public EngineModule {
  public:
    explicit AdService(Engine& e) : EngineModule(e) {}
    ~AdService() override;
    static AdService& Of(Engine& e) { return e.GetModule<AdService>(); }

    void SetRequestConfiguration(const RequestConfiguration& c) { config_ = c; }
    const RequestConfiguration& requestConfiguration() const { return config_; }

    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId);
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId);
    // Takes what `owner` put on any live ad off it, also the ads it no longer holds (an ad it
    // replaced while that one was up).
    void RemoveListeners(const void* owner);

    // A card is up. While it is, the game sees no keys and the card takes every press; whoever
    // shows ads holds game time still by listening to showingChanged (true when a card goes
    // up, false when it has gone, whatever took it away).
    bool isShowing() const { return shown_ != nullptr; }
    AdCard* card() const { return card_; }
    Event<bool> showingChanged;

    void FrameUpdate(float realDt) override;

  private:
    friend class FullScreenAd;
    friend class AdCard;

    struct Pending {
        std::weak_ptr<FullScreenAd> ad;
        float remaining;  // real seconds
        bool fail;
    };
    struct Failure {
        std::weak_ptr<FullScreenAd> ad;
        AdError error;
    };

    template <class T>
    std::shared_ptr<T> Adopt(T* ad);
    void StartLoad(FullScreenAd& ad);
    void StartShow(FullScreenAd& ad);
    void Dismiss(FullScreenAd& ad);  // a showing ad was destroyed: its card goes too
    // From the card: the reward's countdown has run out; the card has gone (closed by its
    // button, or destroyed with the engine).
    void CardEarned();
    void CardGone();

    RequestConfiguration config_;
    std::vector<std::weak_ptr<FullScreenAd>> ads_;  // every ad made here, to cut them loose
    std::vector<Pending> loads_;
    std::vector<Failure> showFailures_;
    std::shared_ptr<FullScreenAd> shown_;  // kept alive while its card is up
    AdCard* card_ = nullptr;
};

}  // namespace eng
