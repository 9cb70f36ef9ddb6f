/*
 * Drives two small components: one swings an object around a centre while looping its frames, the
 * other moves an object to each pointer event and logs it.
 */
#include "scenes/StandIns.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/InputCapture.h"

namespace Lyren {

void Drifter::Update() {
    t_ += engine().time.deltaTime;
    object->SetPosition({centre.x + radiusX * std::sin(t_ * speedX),
                         centre.y + radiusY * std::sin(t_ * speedY), 0});
    // With 4 frames of 0.25 seconds, t_ at 1.3 gives step 5, and 5 % 4 shows frame 1.
    if (view && !frames.empty() && frameSeconds > 0)
        view->sprite = frames[size_t(t_ / frameSeconds) % frames.size()];
}

void PointerMarker::Start() {
    if (!capture) return;
    capture->pointerDown.AddListener(this, [this](eng::Vec2 p) { Show("down", p); });
    capture->pointerDrag.AddListener(this, [this](eng::Vec2 p) { Show("drag", p); });
    capture->pointerUp.AddListener(this, [this](eng::Vec2 p) { Show("up", p); });
}

// The listeners capture this object, so they must be gone before it is.
void PointerMarker::OnDestroy() {
    if (!capture) return;
    capture->pointerDown.RemoveListener(this);
    capture->pointerDrag.RemoveListener(this);
    capture->pointerUp.RemoveListener(this);
}

void PointerMarker::Show(const char* what, eng::Vec2 p) {
    object->SetPosition({p.x, p.y, 0});
    // Drags arrive every frame; only log real movement so the log stays readable.
    bool drag = what[0] == 'd' && what[1] == 'r';
    if (drag && (p - lastLogged_).Magnitude() < 0.05f) return;
    lastLogged_ = p;
    eng::LogInfoF("pointer {} at ({:.2f}, {:.2f})", what, p.x, p.y);
}

}  // namespace Lyren
