/*
 * Plays a demonstrated jump through the states hover, drag, release and none. SetState picks the
 * two ends of the cursor's path and starts the tween; Update advances it, moves the cursor, feeds
 * the pointer capture while dragging, and changes state in the frame the tween ends. The search
 * state has no tween: Update takes one search step a frame until a launch is found, which begins a
 * demonstrated jump. The press and release points must be set before hover is entered, since the
 * later states read them.
 */
#include "generation/demo/Automation.h"

#include <algorithm>

#include "archer/Archer.h"
#include "archer/Contact.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/InputCapture.h"
#include "frame/hub/GameEngine.h"
#include "generation/SearchedSolution.h"
#include "generation/TrajectoryMapper.h"
#include "sheets/BoxAnimator.h"
#include "world/ScreenScroller.h"
#include "world/ScreenWriter.h"

namespace Lyren {

namespace {
eng::Vec2 CameraPosition() {
    eng::Camera* cam = GameEngine::camera();
    if (!cam) return {};
    eng::Vec3 p = cam->object->position();
    return {p.x, p.y};
}

void GatherTufts(const ScreenWriter* w, std::vector<eng::Object*>& out) {
    if (!w) return;
    const std::vector<eng::Object*>& tufts = w->GetContactList();
    out.insert(out.end(), tufts.begin(), tufts.end());
}
}  // namespace

void Automation::Start() {
    animation.SetParams(0, 1, 0.5f, dragCurve, true, false, 0);
    if (!scroller && GameEngine::e) scroller = GameEngine::e->scroller;
}

InputCapture* Automation::Capture() const {
    if (input) return input;
    return GameEngine::e ? GameEngine::e->input : nullptr;
}

// Returns at once when nothing changes, so a component that never took the hold can't clear a
// pause set elsewhere, and OnDestroy after OnDisable does nothing more.
void Automation::HoldInput(bool hold) {
    if (hold == holdingInput_) return;
    InputCapture* c = Capture();
    if (!hold && c) {
        // On a scene change the capture may have gone before this component: only a capture
        // that still exists is given back.
        std::vector<InputCapture*> live = engine().FindComponents<InputCapture>(true);
        if (std::find(live.begin(), live.end(), c) == live.end()) c = nullptr;
    }
    if (c) c->pauseManualInput = hold;
    holdingInput_ = hold;
}

// Both points are fixed in world space here, so a camera that moves during the demonstration
// doesn't shift them. The state is forced because myState starts out as hover: without the
// override SetState would return early and no tween would start.
void Automation::BeginAutomatedJump(eng::Vec2 a, eng::Vec2 b) {
    eng::Vec2 cam = CameraPosition();
    mouseDownPos = cam + a;
    mouseUpPos = cam + b;
    SetState(hover, true);
    HoldInput(true);
}

void Automation::TestJump() {
    // The press is 0.5 above the centre and the release 0.5 to 1.2 below it, so the downward pull
    // is between 1.0 and 1.7.
    BeginAutomatedJump({0, 0.5f},
                       {eng::Random::Range(-0.5f, 0.5f), eng::Random::Range(-1.2f, -0.5f)});
}

void Automation::BeginSearch() {
    SetState(search, true);
}

void Automation::StartTween(const eng::Curve& c, float seconds) {
    animation.Animate(0, 1, seconds, true, c);
}

void Automation::SetState(CursorState newState, bool overRide) {
    if (!overRide && newState == myState) return;
    switch (newState) {
        case CursorState::hover:
            animA = mouseDownPos + eng::Vec2(eng::Random::Range(-hoverSpread, hoverSpread),
                                             eng::Random::Range(-hoverSpread, hoverSpread));
            animB = mouseDownPos;
            if (cursor && cursorHover) cursor->Play(cursorHover, cursor->frameRate, true, true);
            StartTween(hoverCurve, hoverSeconds);
            break;
        case CursorState::drag:
            animA = mouseDownPos;
            animB = mouseUpPos;
            if (cursor && cursorDown) cursor->Play(cursorDown, pressRate, false, true);
            StartTween(dragCurve, dragSeconds);
            if (InputCapture* c = Capture()) c->SimulateDown(mouseDownPos);
            break;
        case CursorState::release: {
            eng::Vec2 d = mouseUpPos - mouseDownPos;
            float len = d.Magnitude();
            // A release on the press point has no direction, so the cursor stays put. Otherwise a
            // press at (0, 0.5) and a release at (0, -1) give the unit (0, -1), and a
            // followThrough of 0.5 ends the glide at (0, -1.5).
            eng::Vec2 unit = len > 0 ? d / len : eng::Vec2{};
            animA = mouseUpPos;
            animB = mouseUpPos + unit * followThrough;
            if (cursor && cursorHover) cursor->Play(cursorHover, cursor->frameRate, true, true);
            StartTween(releaseCurve, releaseSeconds);
            break;
        }
        case CursorState::search:
            myState = newState;
            FindNextContact();
            return;
        case CursorState::none:
            break;
    }
    myState = newState;
}

void Automation::SetAlpha(float a) {
    if (renderer) renderer->color = eng::Rgba(1, 1, 1, a);
}

void Automation::Update() {
    bool finishedNow = false;
    if (animation.animating) {
        animation.Update();
        // True only in the frame the tween stops, so each phase hands over once.
        finishedNow = !animation.animating;
        float t = eng::Clamp01(animation.value);
        eng::Vec2 p = animA + (animB - animA) * t;
        if (cursor) cursor->object->SetPosition({p.x, p.y, 0});
    }
    switch (myState) {
        case CursorState::hover:
            SetAlpha(animation.value);
            if (finishedNow) SetState(drag);
            break;
        case CursorState::drag: {
            InputCapture* c = Capture();
            if (c && cursor) {
                eng::Vec3 p = cursor->object->position();
                c->SimulateDrag({p.x, p.y});
            }
            if (finishedNow) {
                // The release uses the exact point, so the launch doesn't depend on where the
                // tween's last value left the cursor.
                if (c) c->SimulateUp(mouseUpPos);
                SetState(release);
            }
            break;
        }
        case CursorState::release:
            SetAlpha(1 - animation.value);
            if (finishedNow) {
                SetState(none);
                HoldInput(false);
                // Comes last so that a listener may begin another jump: nothing after it
                // overwrites the state or the hold.
                automationFinished.Invoke();
            }
            break;
        case CursorState::search:
            SearchStep();
            break;
        case CursorState::none:
            break;
    }
}

void Automation::FindNextContact() {
    higherContacts.clear();
    hcIndex = 0;
    Archer* archer = GameEngine::e ? GameEngine::e->archer : nullptr;
    if (!archer || !scroller) return;
    const float y = archer->object->position().y;
    std::vector<eng::Object*> candidates;
    GatherTufts(scroller->activeScreen(), candidates);
    const int n = int(scroller->screens.size());
    if (n > 0) {
        // The index wraps round: with 10 screens, 9 is followed by 0. A C++ remainder can be
        // negative, so an index of -3 gives -2, which becomes 8.
        int above = (scroller->activeScreenIndex() + 1) % n;
        if (above < 0) above += n;
        GatherTufts(scroller->screens[size_t(above)], candidates);
    }
    for (eng::Object* tuft : candidates) {
        if (!tuft || !tuft->activeInHierarchy()) continue;
        if (tuft->position().y <= y) continue;
        if (auto* c = tuft->GetComponent<Contact>()) higherContacts.push_back(c);
    }
    if (!higherContacts.empty() && mapper) mapper->SearchTarget(higherContacts.front()->object);
}

void Automation::SearchStep() {
    if (!mapper) return;
    // Without a target the search would take any contact, and the last search's groups would
    // still be there: look for a tuft again instead.
    if (higherContacts.empty()) {
        FindNextContact();
        return;
    }
    // A found launch is shown first; failing that, one more frame is searched, and only a finished
    // search moves on to the next tuft. With 3 tufts hcIndex runs 0, 1, 2, and after the last the
    // tufts are gathered afresh from where the archer now stands.
    SearchedSolution* group = mapper->GetRandomSolution();
    if (!group || group->trajectories.empty()) {
        if (!mapper->finished()) {
            mapper->Search();
        } else if (hcIndex >= int(higherContacts.size()) - 1) {
            FindNextContact();
        } else {
            ++hcIndex;
            eng::LogInfo("starting search");
            mapper->SearchTarget(higherContacts[size_t(hcIndex)]->object);
        }
        return;
    }
    // The archer measures her pull in world units, as the pull point is given: released exactly
    // there, she launches at the velocity that was found.
    BeginAutomatedJump({0, 0}, group->GetPullPoint(group->trajectories.front()));
}

void Automation::OnDisable() {
    HoldInput(false);
}

void Automation::OnDestroy() {
    HoldInput(false);
}

}  // namespace Lyren
