#include "archer/FinishLine.h"

#include "engine/Object.h"
#include "frame/camera/GameCamera.h"
#include "frame/hub/GameEngine.h"

namespace Lyren {

namespace {
// How near (in views) the view's bottom must have come to the line's.
constexpr float kTurnedWithin = 0.25f;
}  // namespace

void FinishLine::OnTriggerEnter(eng::Collider* other) {
    Take(other);
}

// Entered before the view turned, she is still in the line once it has.
void FinishLine::OnTriggerStay(eng::Collider* other) {
    Take(other);
}

void FinishLine::Take(eng::Collider* other) {
    if (!victoryScreen || !GameEngine::IsArcher(other)) return;
    // The view has turned when its bottom has come up near the line's: a screen below it before.
    const eng::Rect2 view = GameCamera::rect();
    const float bottom = object->position().y - halfHeight;
    if (view.yMin() < bottom - view.height * kTurnedWithin) return;
    victoryScreen->FinishLevel();
}

}  // namespace Lyren
