// What a feather does when used: a bird swoops in, picks the archer up and sets her down on the
// highest place she has rested on, while her aiming is blocked. The swoop is a timeline whose
// steps call back into this component by name; the timeline decides their order and timing.
#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"

namespace eng {
class Timeline;
}
namespace Vanta {
class BoxAnimator;
}

namespace Lyren {

class Archer;

class FeatherPower : public eng::Component {
  public:
    Archer* lyren = nullptr;
    eng::Object* birdContainer = nullptr;  // the bird's root, placed at the archer
    eng::Timeline* director = nullptr;     // plays the swoop
    Vanta::BoxAnimator* birdAnimator = nullptr;
    eng::ClipPtr blueJayChirp;
    // The in-game menu (and the inventory over it) and the merchant live a layer above; the
    // scene links what closes and hides them.
    std::function<void()> closeMenu;
    std::function<void()> hideMerchant;

    void UseFeatherPower();

    // The swoop's steps.
    void SetBirdPosition();
    void DisableControl();
    void MoveLyren();
    void EnableAnimator();
    void DisableAnimator();
    void EnableControl();

    bool OnMessage(std::string_view method, const std::any& arg) override;
};

}  // namespace Lyren
