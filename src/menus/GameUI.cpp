#include "menus/GameUI.h"

#include <fmt/format.h>

#include "archer/Archer.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "items/InventoryMenu.h"
#include "tweens/GlobalAnimator.h"

namespace Lyren {

namespace {
int HeldByName(const char* name) {
    GameSystem* sys = GameSystem::system;
    if (!sys) return 0;
    const std::string guid = GameSystem::ItemGUIDByName(name);
    return guid.empty() ? 0 : sys->saveData.inventory.Count(guid);
}
}  // namespace

void GameUI::Awake() {
    menuAnimation = SimpleAnimation(0, 1, 0.25f, SimpleAnimation::Curve::Linear, false, true, 0);
}

void GameUI::Start() {
    if (menuCanvas) menuCanvas->SetActive(false);
    if (menuCanvasGroup) menuCanvasGroup->alpha = 0;
}

void GameUI::Update() {
    if (!engine().input.GetKeyDown(backKey)) return;
    GameEngine* hub = GameEngine::e;
    if (open_) {
        // The inventory opened from the menu goes first.
        if (inventory && inventory->isOpen())
            inventory->Close();
        else
            CloseMenu();
        return;
    }
    if (!hub) return;
    if (inventory && inventory->isOpen()) {
        inventory->Close();
        return;
    }
    // The shop, a notification or a scene without the player's control keep the key.
    if (hub->isInMenu()) return;
    OpenMenu();
}

void GameUI::Fade(float from, float to) {
    menuAnimation.SetParams(from, to, fadeSeconds);
    eng::CanvasGroup* group = menuCanvasGroup;
    GlobalAnimator::AnimateProperty(
        [group](float v) {
            if (group) group->alpha = v;
        },
        menuAnimation);
}

void GameUI::OpenMenu() {
    if (GameEngine::e) GameEngine::e->AddMenu(object);
    open_ = true;
    if (menuButton) menuButton->SetActive(false);
    if (menuCanvas) menuCanvas->SetActive(true);
    Fade(menuCanvasGroup ? menuCanvasGroup->alpha : 0, 1);
    UpdateMenuContents();
}

void GameUI::CloseMenu() {
    if (GameEngine::e) GameEngine::e->RemoveMenu(object);
    const bool wasOpen = open_;
    open_ = false;
    if (menuButton) menuButton->SetActive(true);
    if (!wasOpen) return;
    Fade(menuCanvasGroup ? menuCanvasGroup->alpha : 1, 0);
    menuAnimation.finished.AddListener(this, [this](SimpleAnimation& a) { FinishClosingMenu(a); });
}

void GameUI::FinishClosingMenu(SimpleAnimation& a) {
    if (menuCanvas) menuCanvas->SetActive(false);
    a.finished.RemoveListener(this);
}

void GameUI::UpdateMenuContents() {
    if (trinketCount) trinketCount->text = fmt::format("{}", HeldByName("Trinket"));
    UpdateFeathers();
}

void GameUI::UpdateFeathers() {
    const int n = HeldByName("Feather");
    for (size_t i = 0; i < feathers.size(); ++i)
        if (feathers[i]) feathers[i]->color = int(i) < n ? eng::Rgba::white() : eng::Rgba::black();
}

void GameUI::OpenInventory() {
    if (inventory) inventory->Open();
}

void GameUI::LoadTitle() {
    if (GameSystem::system) GameSystem::system->PrepareSceneLoad(titleScene);
}

void GameUI::LoadMainGame() {
    if (GameSystem::system) GameSystem::system->PrepareSceneLoad(gameScene);
}

void GameUI::LoadEditor() {
    if (GameSystem::system) GameSystem::system->PrepareSceneLoad(editorScene);
}

void GameUI::LoadWorldSelect() {
    if (GameSystem::system) GameSystem::system->PrepareSceneLoad(worldScene);
}

// Giving up on the climb: the world's run starts afresh (its best results and rescues stay)
// and the player chooses again.
void GameUI::AbandonTower() {
    GameSystem* sys = GameSystem::system;
    if (!sys) return;
    eng::LogInfoF("Abandoning the climb of '{}'", sys->saveData.world.name);
    sys->saveData.AbandonWorld(sys->library);
    GameSystem::currentWorld = &sys->saveData.world;
    GameSystem::Save();
    LoadWorldSelect();
}

bool GameUI::OnMessage(std::string_view m, const std::any&) {
    if (m == "OpenMenu")
        OpenMenu();
    else if (m == "CloseMenu")
        CloseMenu();
    else if (m == "UpdateMenuContents")
        UpdateMenuContents();
    else if (m == "UpdateFeathers")
        UpdateFeathers();
    else if (m == "OpenInventory")
        OpenInventory();
    else if (m == "LoadTitle")
        LoadTitle();
    else if (m == "LoadMainGame")
        LoadMainGame();
    else if (m == "LoadEditor")
        LoadEditor();
    else if (m == "LoadWorldSelect")
        LoadWorldSelect();
    else if (m == "AbandonTower")
        AbandonTower();
    else
        return false;
    return true;
}

void MenuButton::Awake() {
    animation_ = SimpleAnimation(0, 1, fadeSeconds, SimpleAnimation::Curve::Linear, false, true, 0);
    animation_.value = 1;
}

void MenuButton::Update() {
    GameEngine* hub = GameEngine::e;
    float d = 1e9f;
    if (hub && hub->archer) {
        eng::Camera* cam = hub->cam;
        eng::Vec3 c = cam ? cam->object->position() : eng::Vec3{};
        eng::Vec3 a = hub->archer->object->position();
        d = eng::Vec2::Distance({a.x, a.y}, {c.x + viewOffset.x, c.y + viewOffset.y});
    }
    const bool inMenu = hub && hub->isInMenu();
    if (animation_.animating) animation_.Update();
    for (eng::UIImage* img : images)
        if (img) img->color = eng::Rgba(1, 1, 1, animation_.value);
    shouldFade_ = d < distanceThreshold && !inMenu;
    if (shouldFade_ != prevShouldFade_)
        animation_.Animate(animation_.value, shouldFade_ ? fadedOpacity : 1, fadeSeconds, true);
    prevShouldFade_ = shouldFade_;
}

}  // namespace Lyren
