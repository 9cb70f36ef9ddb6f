// Shows the player how to jump: a drawn cursor fades in over the press point, presses, drags and
// lets go, and its press, drags and release are fed into the pointer capture, so the archer
// jumps exactly as if the player had. Real touches are ignored from the start of a demonstrated
// jump until its cursor has faded out again, and given back whichever way the demonstration
// ends (finished, or its object switched off or destroyed with the scene).
//
// The jump is either given (press and release points relative to the camera) or searched: the
// demonstration picks the grass tufts above the archer on the active screen and the one above,
// lets the jump search look for launches that reach the lowest, and shows the first one found.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Curve.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "tweens/SimpleAnimation.h"

namespace eng {
class SpriteRenderer;
}

namespace Vanta {
class BoxAnimator;
class Sheet;
}  // namespace Vanta

namespace Lyren {

class Contact;
class InputCapture;
class ScreenScroller;
class TrajectoryMapper;

class Automation : public eng::Component {
  public:
    enum class CursorState { hover = 0, drag = 1, release = 2, search = 3, none = 4 };
    static constexpr CursorState hover = CursorState::hover;
    static constexpr CursorState drag = CursorState::drag;
    static constexpr CursorState release = CursorState::release;
    static constexpr CursorState search = CursorState::search;
    static constexpr CursorState none = CursorState::none;

    // Scene values.
    TrajectoryMapper* mapper = nullptr;
    eng::Curve dragCurve = eng::Curve::EaseInOut(0, 0, 1, 1);
    eng::Curve hoverCurve = eng::Curve::EaseInOut(0, 0, 1, 1);
    eng::Curve releaseCurve = eng::Curve::Linear(0, 0, 1, 1);
    InputCapture* input = nullptr;  // falls back to the scene hub's
    Vanta::BoxAnimator* cursor = nullptr;
    const Vanta::Sheet* cursorHover = nullptr;
    const Vanta::Sheet* cursorDown = nullptr;
    eng::SpriteRenderer* renderer = nullptr;
    // Seconds of each phase, and how the cursor wanders in and follows through.
    float hoverSeconds = 1, dragSeconds = 1.5f, releaseSeconds = 0.5f;
    float hoverSpread = 0.2f;    // the cursor comes in from up to this far off the press point
    float followThrough = 0.5f;  // how far it carries on past the release point
    float pressRate = 10;        // frames a second of the pressing sheet

    SimpleAnimation animation;
    eng::Vec2 mouseDownPos, mouseUpPos;
    eng::Vec2 animA, animB;
    CursorState myState = CursorState::hover;
    ScreenScroller* scroller = nullptr;  // taken from the scene hub before the first frame
    int hcIndex = 0;
    std::vector<Contact*> higherContacts;
    eng::Event<> automationFinished;

    // A jump pressed at the camera's position + `a` and released at its position + `b`.
    void BeginAutomatedJump(eng::Vec2 a, eng::Vec2 b);
    // A jump pressed above the camera's centre and pulled down by a random amount.
    void TestJump();
    void BeginSearch();
    void SetState(CursorState newState, bool overRide = false);
    void FindNextContact();
    // Whether this demonstration is holding the player's touches back.
    bool holdingInput() const { return holdingInput_; }

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    InputCapture* Capture() const;
    void HoldInput(bool hold);
    void SearchStep();
    void SetAlpha(float a);
    void StartTween(const eng::Curve& c, float seconds);

    bool holdingInput_ = false;
};

}  // namespace Lyren
