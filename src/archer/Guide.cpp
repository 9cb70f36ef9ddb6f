#include "archer/Guide.h"

#include "archer/Archer.h"
#include "archer/Listening.h"
#include "engine/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/InputCapture.h"
#include "frame/hub/GameEngine.h"

namespace Lyren {

void Guide::Start() {
    capture_ = GameEngine::e ? GameEngine::e->input : nullptr;
    if (capture_) {
        capture_->pointerDown.AddListener(this, [this](eng::Vec2 p) { PointerDown(p); });
        capture_->pointerDrag.AddListener(this, [this](eng::Vec2 p) { PointerDrag(p); });
        capture_->pointerUp.AddListener(this, [this](eng::Vec2 p) { PointerUp(p); });
    }
    dragging = false;
    if (wrapper) wrapper->SetActive(false);
}

void Guide::OnDestroy() {
    StopListening(engine(), capture_, this);
}

void Guide::Update() {
    if (wrapper && wrapper->activeSelf() != dragging) wrapper->SetActive(dragging);
}

void Guide::PointerDown(eng::Vec2 position) {
    pointerDownPosition = position;
    if (downGraphic)
        downGraphic->object->SetPosition(
            {position.x, position.y, downGraphic->object->position().z});
    dragging = true;
}

void Guide::PointerDrag(eng::Vec2 position) {
    Archer* archer = GameEngine::e ? GameEngine::e->archer : nullptr;
    if (!downGraphic || !archer || !(archer->tuning.maxPull > 0)) return;
    float distance = eng::Vec2::Distance(pointerDownPosition, position);
    // Not clamped: beyond a full pull the marker fades below its resting opacity.
    downGraphic->color = {1, 1, 1, baseAlpha + (1 - distance / archer->tuning.maxPull) * pullAlpha};
}

void Guide::PointerUp(eng::Vec2) {
    dragging = false;
}

}  // namespace Lyren
