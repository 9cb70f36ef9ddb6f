#include "frame/hub/GameEngine.h"

#include "engine/Camera.h"
#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "frame/GameTime.h"
#include "frame/Pointer.h"
#include "frame/hub/GameSystem.h"

namespace Lyren {

GameEngine* GameEngine::e = nullptr;

void GameEngine::Awake() {
    e = this;
    menus.clear();
}

void GameEngine::Update() {
    ReviewTimeScale();
}

void GameEngine::AddMenu(eng::Object* g) {
    if (std::find(menus.begin(), menus.end(), g) != menus.end()) return;
    menus.push_back(g);
    ReviewTimeScale();
}

void GameEngine::RemoveMenu(eng::Object* g) {
    auto it = std::find(menus.begin(), menus.end(), g);
    if (it == menus.end()) return;
    menus.erase(it);
    ReviewTimeScale();
}

void GameEngine::ReviewTimeScale() {
    if (isInMenu())
        GameTime::SetEffector(this, 0);
    else
        GameTime::RemoveEffector(this);
}

void GameEngine::PrepareForSceneChange() {
    menus.clear();
    GameTime::RemoveEffector(this);
}

void GameEngine::UnloadObjects() {
    if (stagObject) stagObject->SetActive(false);
    if (cageObject) cageObject->SetActive(false);
}

bool GameEngine::IsArcher(const eng::Collider* collider) {
    if (!e || !collider) return false;
    return e->archerObject && collider->object == e->archerObject;
}

eng::Rect2 GameEngine::camRect() {
    eng::Vec2 s = camSize();
    eng::Vec3 p = e && e->cam ? e->cam->object->position() : eng::Vec3{};
    return {p.x - s.x / 2, p.y - s.y / 2, s.x, s.y};
}

float GameEngine::pointerScaleX() {
    return PointerScaleX(camera());
}

float GameEngine::pointerScaleY() {
    return PointerScaleY(camera());
}

void GameEngine::OnApplicationFocus(bool focused) {
    if (!focused) GameSystem::Save();
}

void GameEngine::OnDestroy() {
    if (e == this) e = nullptr;
    GameSystem::Save();
    PrepareForSceneChange();
}

}  // namespace Lyren
