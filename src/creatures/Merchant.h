// The wandering merchant, a raven that waits where the archer is about to land. It looks about
// and turns to the archer when she stands close; tapped, it opens the shop and talks through the
// shop's own dialogue box. Before the first meeting it never turns up by itself: that meeting is
// staged.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/audio/AudioClip.h"

namespace Vanta {
class BoxAnimator;
struct Sheet;
}  // namespace Vanta

namespace Lyren {

class EventSequence;
class SequencePlayer;
class ShopMenu;
class SpeechBubble;

class Merchant : public eng::Component {
  public:
    Vanta::BoxAnimator* animator = nullptr;
    const Vanta::Sheet* s_idle = nullptr;
    const Vanta::Sheet* s_idle_right = nullptr;
    const Vanta::Sheet* s_idle_left = nullptr;
    const Vanta::Sheet* s_idle_down = nullptr;
    std::vector<const Vanta::Sheet*> allAnimations;  // built before the first frame
    std::shared_ptr<const EventSequence> introSequence, timeSequence, fallSequence;
    static constexpr float frequency = 90.0f;  // seconds between appearances
    float timeAtLastMerchant = 0;
    SequencePlayer* shopPlayer = nullptr;
    ShopMenu* menu = nullptr;
    SpeechBubble* bubble = nullptr;
    float timeAtAnimated = 0;
    eng::ClipPtr a_chirp;

    static constexpr float kLookDistance = 0.5f;  // the archer this close is looked at
    static constexpr float kLookSeconds = 2;      // between changes of look
    static constexpr float kIdleRate = 10;

    bool readyToRespawn() const;
    // Asked by the placement of each new screen.
    bool ShouldSpawn() const;
    void SetPosition(eng::Vec2 position);
    void Hide();
    void FaceLyren();
    // A tap on the merchant.
    void Tap();

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnPointerDown(const eng::PointerData& p) override;

  private:
    float Now() const;
};

// Passes a tap on its own collider to the merchant: the collider sits in front of the pointer
// capture that takes the archer's drags, so a tap on the merchant reaches it first.
class MerchantTapArea : public eng::Component {
  public:
    Merchant* merchant = nullptr;
    void OnPointerDown(const eng::PointerData&) override {
        if (merchant) merchant->Tap();
    }
};

}  // namespace Lyren
