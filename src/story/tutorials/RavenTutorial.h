// The first meeting with the merchant, staged on the third screen of the first built-in world:
// the merchant is put on a standing spot of that screen, and once the archer has landed the game
// holds still while a pointing hand goes back and forth between the merchant and the middle of
// the view, until the player taps the merchant. After that first meeting the merchant is only
// put back on its spot when the screen is visited again; the hint stays away.
#pragma once

#include "engine/Component.h"
#include "engine/Curve.h"
#include "engine/Math.h"

namespace eng {
class Collider;
}

namespace Lyren {

class Merchant;
class ScreenScroller;
class ScreenWriter;

class RavenTutorial : public eng::Component {
  public:
    // The pointing animation: `distanceToRaven` along `pointCurve`, a run every `pointSeconds`
    // of real time (the game stands still meanwhile).
    eng::Curve pointCurve = eng::Curve::EaseInOut(0, 0, 1, 1);
    float pointSeconds = 1.2f;
    bool pointing = false;
    eng::Object* background = nullptr;
    eng::Object* hint = nullptr;     // the pointing hand; this object when none
    eng::Object* tapArea = nullptr;  // kept over the merchant
    float distanceToRaven = 0;
    eng::Vec2 startPos;

    Merchant* merchant() const;
    eng::Vec2 ravenPos() const;
    eng::Vec2 camPos() const;
    ScreenScroller* scroller() const;
    ScreenWriter* writer() const;
    // The merchant's standing spot; none when the screen has no air above ground in reach.
    bool merchantPos(eng::Vec2& out) const;

    void PrepareTutorial();
    void CheckTutorialSpawn();
    void SpawnMerchant();
    void ClickMerchant();

    void Update() override;
    void OnDisable() override;
    bool OnMessage(std::string_view method, const std::any& arg) override;

  private:
    void ShowHint(bool show);
    float pointStart_ = 0;
};

// Passes a tap on its collider, in front of the merchant's own, to the merchant tutorial.
class RavenTutorialTapArea : public eng::Component {
  public:
    RavenTutorial* tutorial = nullptr;
    void OnPointerDown(const eng::PointerData&) override {
        if (tutorial) tutorial->ClickMerchant();
    }
};

}  // namespace Lyren
