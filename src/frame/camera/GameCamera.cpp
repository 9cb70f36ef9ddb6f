#include "frame/camera/GameCamera.h"

#include "engine/Camera.h"
#include "engine/Object.h"
#include "frame/PictureSize.h"
#include "frame/hub/GameEngine.h"

namespace Lyren {

// ---- game camera -------------------------------------------------------------------------------

eng::Rect2 GameCamera::rect() {
    eng::Vec2 s = ViewSize();
    eng::Camera* c = eng::Camera::main();
    eng::Vec3 p = c ? c->object->position() : eng::Vec3{};
    return {p.x - s.x / 2, p.y - s.y / 2, s.x, s.y};
}

bool GameCamera::IsAbove(eng::Vec2 pos) const {
    eng::Camera* c = eng::Camera::main();
    return pos.y > (c ? c->object->position().y : 0.f) + ViewSize().y / 2;
}

bool GameCamera::IsBelow(eng::Vec2 pos) const {
    eng::Camera* c = eng::Camera::main();
    return pos.y < (c ? c->object->position().y : 0.f) - ViewSize().y / 2;
}

void GameCamera::Shake(float intensity) {
    shakeAnimation.Animate(0, intensity * 0.01f, true);
}

void GameCamera::Start() {
    position = object->position();
    shakeAnimation = SimpleAnimation(0, 1, 0.1f, SimpleAnimation::Curve::Shake, false, true);
}

void GameCamera::Update() {
    if (shakeAnimation.animating) shakeAnimation.Update();
    float v = shakeAnimation.animating ? shakeAnimation.value : 0.f;
    object->SetPosition(position + eng::Vec3(0, 1, 0) * v);
}

// ---- follow camera -----------------------------------------------------------------------------

// Where she is drawn: a camera that followed her exact place would step with the physics while
// she glides between the steps.
eng::Vec2 FollowCamera::lyrenPos() const {
    if (lyren) return lyren->drawnPosition();
    if (GameEngine::e && GameEngine::e->archerObject)
        return GameEngine::e->archerObject->drawnPosition();
    return {};
}

void FollowCamera::Update() {
    if (!cam) return;
    int page = int((lyrenPos().x + 0.9f) / 1.8f);  // truncated toward zero
    index = {page, 0};
    cam->position = {1.8f * float(page), object->position().y, cam->position.z};
}

}  // namespace Lyren
