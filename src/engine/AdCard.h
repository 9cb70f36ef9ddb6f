// The card the local advertising service shows an ad as: a shade over the whole game that takes
// every press, a plain panel that says it is an advertisement, for a rewarded video a countdown
// bar, and one button. On a rewarded video the button reads "Skip" until the countdown has run
// out (closing then gives no reward) and "Close" after it; on an interstitial it reads "Close"
// from the start. Its canvas sits above every scene's interface, the scene wipes included, and it
// survives scene loads. Texts, colours, sizes and timings are assets/ui/ads.json.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/Advertising.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Sprite.h"

namespace eng {

class Button;
class RectTransform;
class TextLabel;

// assets/ui/ads.json, read once. A missing or damaged file is logged and the card is drawn with
// no texts and plain colours.
struct AdCardLook {
    struct Box {
        Vec2 anchor{0.5f, 0.5f}, size, position;
    };
    struct Text {
        Box box;
        int textSize = 1, wrap = 0;
        Rgba colour = Rgba::white();
    };

    int sortingOrder = 0;
    float loadSeconds = 0;      // how long a load takes unless the settings say
    float rewardedSeconds = 0;  // the rewarded video's length: its reward is earned at the end
    Rgba shade = Rgba::clear();
    Box panel;
    SpritePtr panelSprite;
    Rgba panelColour = Rgba::white();
    Text title, message;
    std::string titleText, rewardedText, earnedText, interstitialText;
    Box bar;
    Rgba barTrack = Rgba::black(), barFill = Rgba::white();
    Box button;
    SpritePtr buttonSprite;
    Rgba buttonColour = Rgba::white();
    Text buttonLabel;
    std::string skipText, closeText;

    static const AdCardLook& Get();
    static AdCardLook FromJson(const nlohmann::json& j, const std::string& file);
};

class AdCard : public Component {
  public:
    // Builds the card for an ad of `kind` that `service` has just put up.
    static AdCard* Put(Engine& e, AdService& service, FullScreenAd::Kind kind);

    FullScreenAd::Kind kind() const { return kind_; }
    // Real seconds left of the rewarded video (0 on an interstitial and once it has run out).
    float remaining() const { return remaining_; }
    bool rewardEarned() const { return earned_; }
    Button* button() const { return button_; }
    const std::string& buttonText() const;
    const std::string& messageText() const;

    // What the button does: the card goes and the ad is closed.
    void Close();

    void Update() override;
    void OnDestroy() override;

  private:
    friend class AdService;
    void Dismissed();  // its ad was destroyed while up; the service has closed it already
    void ShowBar();

    AdService* service_ = nullptr;
    FullScreenAd::Kind kind_ = FullScreenAd::Kind::Interstitial;
    float remaining_ = 0, length_ = 0;
    bool earned_ = false, gone_ = false;
    Button* button_ = nullptr;
    TextLabel* buttonLabel_ = nullptr;
    TextLabel* message_ = nullptr;
    RectTransform* fill_ = nullptr;
    float fillWidth_ = 0;
};

}  // namespace eng
