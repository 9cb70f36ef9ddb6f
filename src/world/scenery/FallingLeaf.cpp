/*
 * Drifts a leaf past the camera and puts it back at the upper right when it gets too far away.
 * Start picks a random animation frame and delay so that leaves made together don't move in step;
 * Update waits out the delay, then moves the leaf.
 */
#include "world/scenery/FallingLeaf.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "sheets/BoxAnimator.h"

namespace Lyren {

namespace {
// How far from the camera a leaf may drift before it starts again.
constexpr float kReach = 5.57f;
// The farthest start, 4 across and 2.5 up, is about 4.72 from the camera. That must stay under
// kReach, or a leaf could respawn again at once.
constexpr float kStartHeight = 2.5f;

eng::Vec2 CameraPosition() {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return {};
    const eng::Vec3 p = cam->object->position();
    return {p.x, p.y};
}
}  // namespace

void FallingLeaf::Awake() {
    sceneStart_ = engine().time.time;
}

void FallingLeaf::Respawn() {
    const eng::Vec2 cam = CameraPosition();
    object->SetPosition({cam.x + eng::Random::Range(2.f, 4.f), cam.y + kStartHeight, 0});
    direction = {eng::Random::Range(-0.5f, -0.15f), eng::Random::Range(-0.4f, -0.2f)};
}

void FallingLeaf::Start() {
    if (!animator) animator = object->GetComponent<Vanta::BoxAnimator>();
    Respawn();
    if (animator && animator->GetSheet()) {
        const int last = animator->GetSheet()->FrameCount() - 1;
        animator->SeekToFrame(eng::Random::Range(0, last));
    }
    delay = eng::Random::Range(0.f, 2.f);
}

void FallingLeaf::Update() {
    if (engine().time.time - sceneStart_ <= delay) return;
    const eng::Vec3 p = object->position();
    if ((eng::Vec2{p.x, p.y} - CameraPosition()).Magnitude() >= kReach) {
        Respawn();
        return;
    }
    // The camera may have moved during the delay, so the leaf is placed afresh before its first
    // drift.
    if (!ready) {
        Respawn();
        ready = true;
    }
    object->Translate({direction.x * 0.02f, direction.y * 0.02f, 0});
}

}  // namespace Lyren
