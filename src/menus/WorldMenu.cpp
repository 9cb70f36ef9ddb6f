#include "menus/WorldMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ui/TextLabel.h"
#include "frame/Pointer.h"
#include "frame/hub/GameSystem.h"
#include "menus/WindowFrame.h"
#include "menus/carousel/Carousel.h"
#include "progress/records/SaveData.h"
#include "world/records/DataLibrary.h"

namespace Lyren {

namespace {
float Width(const eng::SpritePtr& s) {
    return s ? float(s->rect.width) * 0.01f : 1.f;
}
}  // namespace

float WorldMenu::frameInterval() const {
    return Width(windowSprite);
}

float WorldMenu::foregroundInterval() const {
    return Width(foregroundSprite);
}

const DataLibrary* WorldMenu::Library() const {
    if (library) return library;
    return GameSystem::system ? GameSystem::system->library : nullptr;
}

void WorldMenu::Start() {
    MakeCards();
}

void WorldMenu::MakeCards() {
    if (made_) return;
    made_ = true;
    anim = SimpleAnimation(0, 1, kSnapSeconds, curve, false, true);
    anim.value = index;
    listObjects_.clear();
    frames_.clear();
    foregroundTransforms.clear();
    const DataLibrary* lib = Library();
    if (lib && framePrefab)
        for (const ScriptableWorld& w : lib->worlds) {
            eng::Object* card = engine().Instantiate(framePrefab, windowWrapper);
            if (!card) continue;
            card->localPosition = {frameInterval() * float(listObjects_.size()), 0, 0};
            listObjects_.push_back(card);
            WindowFrame* frame = card->GetComponent<WindowFrame>();
            if (!frame) {
                eng::LogError("The world selection's card template makes no WindowFrame");
                continue;
            }
            frames_.push_back(frame);
            frame->SetWorld(this, w);
        }
    if (endPage) {
        endPage->localPosition = {frameInterval() * float(listObjects_.size()), 0, 0};
        listObjects_.push_back(endPage);
    }
    if (rightWall) {
        eng::Vec3& p = rightWall->localPosition;
        p = {frameInterval() * (float(listObjects_.size()) - 0.5f), p.y, 0};
    }
    if (deerSavedText) {
        const int saved =
            GameSystem::system ? GameSystem::system->saveData.GetTotalDeerSavedEver() : 0;
        std::string text = deerSavedFormat;
        if (size_t at = text.find("{}"); at != std::string::npos)
            text.replace(at, 2, std::to_string(saved));
        deerSavedText->text = text;
    }
    StartAtCurrentWorld();
}

void WorldMenu::StartAtCurrentWorld() {
    const SaveData* save = GameSystem::system ? &GameSystem::system->saveData : nullptr;
    const DataLibrary* lib = Library();
    if (!save || save->world.id.empty() || !lib) return;
    int found = -1, matches = 0;
    for (int i = 0; i < lib->worldCount(); ++i)
        if (lib->worlds[size_t(i)].GUID == save->world.id) {
            found = i;
            ++matches;
        }
    if (matches != 1) {
        eng::LogErrorF("World selection: the saved world '{}' ({}) is {} of the built-in worlds",
                       save->world.name, save->world.id, matches == 0 ? "none" : "more than one");
        return;
    }
    GoToIndex(found);
}

void WorldMenu::Update() {
    Show();
    const eng::Input& in = engine().input;
    if (in.GetKeyDown(eng::Key::Right)) Increment();
    if (in.GetKeyDown(eng::Key::Left)) Decrement();
}

void WorldMenu::Show() {
    if (anim.animating) {
        anim.Update();
        if (anim.justFinished) FinishSnap();
    }
    float p = dragging ? dragVal : anim.value;
    position_ = p;
    if (windowWrapper) windowWrapper->localPosition.x = p * frameInterval();
    if (foregroundWrapper) foregroundWrapper->localPosition.x = p * foregroundInterval();
}

void WorldMenu::FinishSnap() {
    index = anim.targetValue;
    anim.animating = false;
}

void WorldMenu::SnapTo(float target) {
    if (!made_) MakeCards();
    if (anim.animating) FinishSnap();
    anim.Animate(index, target, kSnapSeconds, true, curve);
    Show();
}

void WorldMenu::GoToIndex(int i) {
    SnapTo(-float(i));
}

// A step is kept to the strip as a release is: past either end it would show an empty place.
void WorldMenu::Increment() {
    if (anim.animating) FinishSnap();
    SnapTo(std::min(index + 1, 0.f));
}

void WorldMenu::Decrement() {
    if (anim.animating) FinishSnap();
    SnapTo(std::max(index - 1, 1 - float(listObjects_.size())));
}

void WorldMenu::LoadWorld(const World& w, bool reset) {
    GameSystem* sys = GameSystem::system;
    if (!sys) return;
    if (reset) {
        eng::LogInfoF("Starting the world '{}'", w.name);
        sys->saveData.StartNewWorld(w, Library());
        GameSystem::Save();
        GameSystem::Load();
    }
    GameSystem::currentWorld = &sys->saveData.world;
    sys->LoadGameScene();
}

void WorldMenu::OnBeginDrag(const eng::PointerData& p) {
    dragging = true;
    startDragPos = p.position;
    positionAtDragStart = position_;
}

void WorldMenu::OnDrag(const eng::PointerData& p) {
    float v = positionAtDragStart + (p.position.x - startDragPos.x) *
                                        PointerScaleX(eng::Camera::main()) / frameInterval();
    dragVal = Carousel::ResistedPosition(v, int(listObjects_.size()));
}

void WorldMenu::OnEndDrag(const eng::PointerData& p) {
    dragging = false;
    float movement = p.delta.x * PointerScaleX(eng::Camera::main());
    float target = Carousel::ReleaseTarget(dragVal, movement, int(listObjects_.size()));
    anim.Animate(dragVal, target, kSnapSeconds, true, curve);
}

}  // namespace Lyren
