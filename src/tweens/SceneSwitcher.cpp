#include "tweens/SceneSwitcher.h"

#include <nlohmann/json.hpp>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Canvas.h"
#include "sheets/SheetLoader.h"
#include "sheets/SheetSprites.h"
#include "tweens/ParallaxWipe.h"

namespace Lyren {

void SceneSwitcher::ListenForSceneLoads() {
    if (listening_) return;
    engine().sceneLoaded.AddListener(this, [this](const std::string&) { OnSceneLoaded(); });
    listening_ = true;
}

void SceneSwitcher::OnDestroy() {
    if (listening_) engine().sceneLoaded.RemoveListener(this);
    listening_ = false;
}

void SceneSwitcher::OutAscend() {
    if (animator) animator->updateMode = eng::Animator::UpdateMode::UnscaledTime;
    ascendDescend = true;
    outgoing_ = true;
    PlayWipe(kOutAscend, Waiting::Out);
}

void SceneSwitcher::OutDescend() {
    if (animator) animator->updateMode = eng::Animator::UpdateMode::UnscaledTime;
    ascendDescend = false;
    outgoing_ = true;
    PlayWipe(kOutDescend, Waiting::Out);
}

void SceneSwitcher::InAscend() {
    outgoing_ = false;
    PlayWipe(kInAscend, Waiting::In);
}

void SceneSwitcher::InDescend() {
    outgoing_ = false;
    PlayWipe(kInDescend, Waiting::In);
}

void SceneSwitcher::OnSceneLoaded() {
    if (animator) animator->updateMode = eng::Animator::UpdateMode::Normal;
    Prepare();
    // Only a picture the outgoing wipe covered is uncovered: a scene loaded straight away (the
    // first visit to the tutorial) would otherwise flash the cover over it.
    if (!outgoing_) return;
    if (ascendDescend)
        InAscend();
    else
        InDescend();
}

void SceneSwitcher::Prepare() {
    if (eng::Camera* cam = eng::Camera::main()) object->SetPosition(cam->object->position());
}

void SceneSwitcher::PlayWipe(const char* state, Waiting end) {
    lastState = state;
    waiting_ = end;
    unplayable_ = false;
    Prepare();
    const eng::AnimatorController* c = animator ? animator->controller() : nullptr;
    if (!c || c->FindState(state) < 0) {
        if (c)
            eng::LogErrorF("The scene wipe has no state '{}'; changing scenes without it", state);
        unplayable_ = true;
        return;
    }
    animator->Play(state);
}

void SceneSwitcher::LateUpdate() {
    if (waiting_ == Waiting::None) return;
    bool end = unplayable_;
    // A clip that lost its closing call would leave the picture covered for good.
    if (!end && animator && animator->IsInState(lastState) && animator->normalizedTime() > 1.001f) {
        eng::LogWarningF("Scene wipe '{}' ended without reporting it; ending it here", lastState);
        end = true;
    }
    if (!end) return;
    unplayable_ = false;
    if (waiting_ == Waiting::Out)
        RaiseFinishedOut();
    else
        RaiseFinishedIn();
}

void SceneSwitcher::RaiseFinishedIn() {
    if (waiting_ == Waiting::In) waiting_ = Waiting::None;
    FinishedIn.Invoke();
}

void SceneSwitcher::RaiseFinishedOut() {
    if (waiting_ == Waiting::Out) waiting_ = Waiting::None;
    FinishedOut.Invoke();
}

// ---- building the hub's switcher ---------------------------------------------------------------

namespace {

constexpr const char* kWipeAsset = "wipes/wipe.json";

// The three frames of a band sheet (top strip, fill tile, bottom strip); empty on failure.
std::vector<eng::SpritePtr> LoadBand(const std::string& path) {
    std::string file = eng::Paths::Asset(path + ".json"), text;
    if (!eng::Paths::ReadFile(file, text)) {
        eng::LogErrorF("Scene wipe band {}: the file {} could not be read", path, file);
        return {};
    }
    Vanta::SheetLoader::Parsed p = Vanta::SheetLoader::Parse(text, path);
    if (!p.sheet) return {};
    std::string dir = file.substr(0, file.find_last_of('/') + 1);
    if (!Vanta::AttachSprites(*p.sheet, dir + p.image, p.rects)) return {};
    if (p.sheet->spriteList.size() != 3) {
        eng::LogErrorF("Scene wipe band {}: needs 3 frames (top, fill, bottom), has {}", path,
                       p.sheet->spriteList.size());
        return {};
    }
    return {p.sheet->spriteList.begin(), p.sheet->spriteList.end()};
}

}  // namespace

SceneSwitcher* BuildSceneSwitcher(eng::Engine& e, eng::Object* hubObject) {
    eng::Object* o = e.CreateObject("Scene Switcher", hubObject);
    auto* switcher = o->AddComponent<SceneSwitcher>();

    std::string file = eng::Paths::Asset(kWipeAsset);
    nlohmann::json cfg;
    if (!eng::ReadJsonFile(file, cfg, "scene wipe"))
        return switcher;  // scenes change without a wipe
    if (!cfg.contains("layers") || !cfg["layers"].is_array() || !cfg.contains("controller") ||
        !cfg["controller"].is_string()) {
        eng::LogErrorF(
            "{} is malformed (it needs \"controller\" and \"layers\"); scenes change "
            "without a wipe",
            file);
        return switcher;
    }

    // The wipe is interface: canvases draw over every camera's picture, and this one, last of
    // all, so menus and buttons are covered too.
    auto* canvas = o->AddComponent<eng::Canvas>();
    canvas->sortingOrder = cfg.value("sortingOrder", 32000);
    for (const nlohmann::json& l : cfg["layers"]) {
        if (!l.is_object() || !l.contains("name") || !l["name"].is_string() ||
            !l.contains("sheet") || !l["sheet"].is_string()) {
            eng::LogErrorF("{}: a layer needs a \"name\" and a \"sheet\"; left out", file);
            continue;
        }
        std::vector<eng::SpritePtr> band = LoadBand(l["sheet"].get<std::string>());
        if (band.empty()) continue;
        auto* layer = e.CreateObject(l["name"].get<std::string>(), o)->AddComponent<WipeLayer>();
        layer->top = band[0];
        layer->fill = band[1];
        layer->bottom = band[2];
    }

    o->AddComponent<ParallaxWipe>()->switcher = switcher;
    // Bands and their property must exist before the controller binds its clips to them.
    WipeLayer::RegisterTravelProperty();
    auto* animator = o->AddComponent<eng::Animator>();
    if (animator->LoadController(eng::Paths::Asset(cfg["controller"].get<std::string>())))
        switcher->animator = animator;
    return switcher;
}

}  // namespace Lyren
