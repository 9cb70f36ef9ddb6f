/*
 * Slides a panel between two places. Open and Close flip the `open` flag at once and start a
 * tween, which Update turns into a position. As content follows the flag and not the slide, it
 * appears when opening begins and vanishes when closing begins.
 */
#include "editor/Drawer.h"

#include <algorithm>

#include "engine/Object.h"

namespace Lyren {

// With the ends 100 apart and the panel 25 from the open one this gives 0.75. Ends that coincide
// would divide by zero, so the flag answers instead.
float Drawer::normalisedState() const {
    const float span = eng::Vec2::Distance(eng::Vec2(closedPos), eng::Vec2(openPos));
    if (span <= 0) return open ? 1.f : 0.f;
    const float d = eng::Vec2::Distance(eng::Vec2(object->localPosition), eng::Vec2(openPos));
    return 1 - d / span;
}

void Drawer::Start() {
    if (!closeCurve) closeCurve = openCurve;
    animator.SetParams(0, 1, duration, SimpleAnimation::Curve::Decelerate, false, true, 0);
    if (openCurve) animator.SetFunction(*openCurve);
    // Slides in from the panel's present place; it doesn't jump open.
    if (startOpen) Open(false);
}

void Drawer::Slide(eng::Vec3 to, const std::optional<eng::Curve>& curve) {
    startPos = object->localPosition;
    endPos = to;
    if (curve)
        animator.Animate(0, 1, duration, true, *curve);
    else
        animator.Animate(0, 1, duration, true, SimpleAnimation::Curve::Decelerate);
}

void Drawer::Open(bool overRide) {
    if (open && !overRide) return;
    open = true;
    Slide(openPos, openCurve);
}

void Drawer::Close(bool overRide) {
    if (!open && !overRide) return;
    open = false;
    Slide(closedPos, closeCurve);
}

void Drawer::Toggle() {
    if (open)
        Close(false);
    else
        Open(false);
}

void Drawer::Update() {
    if (animator.animating) {
        animator.Update();
        // The slide always ends on its place, whatever the last frame's share of the tween.
        const float t = animator.animating ? std::clamp(animator.value, 0.f, 1.f) : 1.f;
        object->localPosition = startPos + (endPos - startPos) * t;
    }
    for (eng::Object* c : contentCanvases)
        if (c && c->activeSelf() != open) c->SetActive(open);
}

}  // namespace Lyren
