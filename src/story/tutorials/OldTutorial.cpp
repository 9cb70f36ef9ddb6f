/*
 * Uses one tween for both directions: Update starts the fade-in and copies the tween's value into
 * the picture's alpha, and ClearTutorial turns the same tween towards 0.
 */
#include "story/tutorials/OldTutorial.h"

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/render/SpriteRenderer.h"

namespace Lyren {

void OldTutorial::Start() {
    renderer = object->GetComponent<eng::SpriteRenderer>();
    fade.SetParams(0, 1, 1, SimpleAnimation::Curve::Linear, false, true, 0);
    if (renderer) renderer->color = eng::Rgba(1, 1, 1, 0);
}

void OldTutorial::Update() {
    // Clearing the hint before its time sets `finished`, so it never appears.
    if (engine().time.time > startTimer && !started && !finished) {
        started = true;
        fade.Animate(0, 1, fade.duration, true, SimpleAnimation::Curve::Linear);
    }
    if (!fade.animating) return;
    fade.Update();
    if (renderer) renderer->color = eng::Rgba(1, 1, 1, fade.value);
}

void OldTutorial::ClearTutorial() {
    // Starting from the alpha reached, say 0.4, avoids a jump.
    float from = renderer ? renderer->color.a : fade.value;
    fade.Animate(from, 0, fade.duration, true, SimpleAnimation::Curve::Linear);
    finished = true;
}

bool OldTutorial::OnMessage(std::string_view method, const std::any&) {
    if (method != "ClearTutorial") return false;
    ClearTutorial();
    return true;
}

}  // namespace Lyren
