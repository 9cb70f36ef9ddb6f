#include "scenes/Scenes.h"

#include <nlohmann/json.hpp>

#include "engine/Camera.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "frame/Display.h"
#include "frame/GameTime.h"
#include "frame/InputCapture.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "items/Ads.h"
#include "scenes/Content.h"
#include "scenes/Editor.h"
#include "scenes/GameScene.h"
#include "scenes/Generator.h"
#include "scenes/Library.h"
#include "scenes/Practice.h"
#include "scenes/SceneNames.h"
#include "scenes/SettingsScene.h"
#include "scenes/StandIns.h"
#include "scenes/TitleScene.h"
#include "scenes/TutorialScene.h"
#include "scenes/WorldSelect.h"
#include "sound/MusicPlayer.h"
#include "tweens/GlobalAnimator.h"
#include "tweens/SceneSwitcher.h"
#include "tweens/feedback/ButtonFeedback.h"
#include "world/ScreenSaveLoader.h"
#include "world/records/DataLibrary.h"

namespace Lyren::Scenes {

std::string CommandLineNames() {
    std::string out;
    for (const SceneEntry& s : SceneTable())
        out += (out.empty() ? "" : ", ") + std::string(s.commandLine);
    return out;
}

namespace {

nlohmann::json& StandInContent() {
    static nlohmann::json j = [] {
        nlohmann::json parsed = nlohmann::json::object();
        eng::ReadJsonAsset("placeholder/scenes.json", parsed, "stand-in scenes");
        return parsed;
    }();
    return j;
}

eng::Rgba Hex(const nlohmann::json& j, const char* key, eng::Rgba fallback) {
    eng::Rgba c = fallback;
    if (j.contains(key) && j[key].is_string())
        eng::Rgba::FromHex(j[key].get<std::string>().c_str(), c);
    return c;
}

// Where a stand-in's link button leads, through the hub's own scene flow.
void FollowLink(const std::string& target) {
    GameSystem* hub = GameSystem::system;
    if (!hub) return;
    if (target == kGame) {
        hub->LoadGameScene();
    } else if (target == kTutorial) {
        hub->LoadTutorialScene(false);
    } else {
        hub->PrepareSceneLoad(target);
    }
}

// The caption and a column of link buttons.
void BuildMenu(eng::Engine& e, const nlohmann::json& all, const nlohmann::json& scene,
               const std::string& name) {
    eng::Object* canvasObj = e.CreateObject("Canvas");
    canvasObj->AddComponent<eng::Canvas>();
    eng::Object* caption = e.CreateObject("Caption", canvasObj);
    caption->AddComponent<eng::RectTransform>()->Place({0.5f, 1}, {180, 24}, {0, -24});
    auto* label = caption->AddComponent<eng::TextLabel>(scene.value("caption", name));
    label->size = all.value("captionSize", 2);
    label->alignment = {eng::HAlign::Center, eng::VAlign::Middle};

    const nlohmann::json b = all.value("button", nlohmann::json::object());
    auto face = LoadFrames(b.value("sprite", "placeholder/button"));
    auto sprite = face.empty() ? nullptr : std::make_shared<eng::Sprite>(*face[0]);
    if (sprite) {
        int border = b.value("border", 3);
        sprite->border = {border, border, border, border};
    }
    float w = b.value("width", 100.f), h = b.value("height", 17.f), gap = b.value("spacing", 5.f);
    float y = -b.value("top", 70.f);
    const nlohmann::json labels = all.value("labels", nlohmann::json::object());
    // The kind of button a link is (its sound); forward unless named.
    const nlohmann::json kinds = all.value("linkFeedback", nlohmann::json::object());
    for (const auto& link : scene.value("links", nlohmann::json::array())) {
        if (!link.is_string()) continue;
        std::string target = link.get<std::string>();
        eng::Object* btn = e.CreateObject("Link " + target, canvasObj);
        btn->AddComponent<eng::RectTransform>()->Place({0.5f, 1}, {w, h}, {0, y});
        auto* img = btn->AddComponent<eng::UIImage>(sprite);
        img->type = eng::UIImage::Type::Sliced;
        auto* button = btn->AddComponent<eng::Button>();
        button->onClick.AddListener(btn, [target] { FollowLink(target); });
        ButtonFeedback::ButtonType kind = ButtonFeedback::ButtonType::forward;
        if (auto k = kinds.find(target); k != kinds.end() && k->is_string() &&
                                         !ButtonFeedback::TypeFromName(k->get<std::string>(), kind))
            eng::LogErrorF("The stand-in scenes: linkFeedback.{} is no button kind", target);
        ButtonFeedback::Attach(button, kind);
        eng::Object* text = e.CreateObject("Label", btn);
        text->AddComponent<eng::RectTransform>()->Stretch();
        auto* t = text->AddComponent<eng::TextLabel>(labels.value(target, target));
        t->alignment = {eng::HAlign::Center, eng::VAlign::Middle};
        y -= h + gap;
    }
}

// A stand-in for a scene whose content doesn't exist yet: its colour, a drifting orb, and in
// play scenes the scene hub with a pointer capture over the whole view.
void BuildStandIn(eng::Engine& e, const std::string& name) {
    BuildHub(e);
    const nlohmann::json& all = StandInContent();
    nlohmann::json scene = all.value("/scenes"_json_pointer, nlohmann::json::object())
                               .value(name, nlohmann::json::object());
    eng::Camera* cam = BuildMainCamera(e, Hex(scene, "background", eng::Rgba::black()));
    e.CreateObject("Global Animator")->AddComponent<GlobalAnimator>();

    eng::Object* orb = e.CreateObject("Orb");
    auto* drift = orb->AddComponent<Drifter>();
    const nlohmann::json orbTuning = all.value("orb", nlohmann::json::object());
    drift->radiusX = orbTuning.value("radiusX", drift->radiusX);
    drift->radiusY = orbTuning.value("radiusY", drift->radiusY);
    drift->speedX = orbTuning.value("speedX", drift->speedX);
    drift->speedY = orbTuning.value("speedY", drift->speedY);
    drift->frameSeconds = orbTuning.value("frameSeconds", drift->frameSeconds);
    drift->frames = LoadFrames("placeholder/orb");
    drift->view = orb->AddComponent<eng::SpriteRenderer>();
    drift->view->sortingLayer = "Character";
    BuildMenu(e, all, scene, name);

    if (!scene.value("play", false)) return;
    eng::Object* hubObj = e.CreateObject("GameEngine");
    auto* hub = hubObj->AddComponent<GameEngine>();
    hub->cam = cam;

    eng::Object* area = e.CreateObject("Pointer Capture");
    area->AddComponent<eng::BoxCollider2D>()->size = GameSystem::camSize();
    auto* capture = area->AddComponent<InputCapture>();
    hub->input = capture;
    // The capture area, marked by four corner brackets around the play field.
    auto corner = LoadFrames("placeholder/corner");
    if (!corner.empty()) {
        eng::Vec2 half = GameSystem::camSize() / 2 - eng::Vec2(0.04f, 0.04f);
        for (int i = 0; i < 4; ++i) {
            bool right = i & 1, bottom = i & 2;
            eng::Object* c = e.CreateObject("Corner", area);
            c->localPosition = {right ? half.x : -half.x, bottom ? -half.y : half.y, 0};
            auto* r = c->AddComponent<eng::SpriteRenderer>(corner[0]);
            r->flipX = right;
            r->flipY = bottom;
            r->sortingLayer = "Background";
            r->sortingOrder = 1;
        }
    }

    eng::Object* marker = e.CreateObject("Pointer Marker");
    marker->AddComponent<PointerMarker>()->capture = capture;
    auto markerFrames = LoadFrames("placeholder/marker");
    if (!markerFrames.empty())
        marker->AddComponent<eng::SpriteRenderer>(markerFrames[0])->sortingLayer = "Foreground";
}

}  // namespace

void StartSceneMusic(eng::Engine& e, const std::string& scene) {
    GameSystem* hub = GameSystem::system;
    if (!hub || !hub->sound) return;
    eng::ClipPtr clip = hub->sound->SceneMusic(scene);
    if (!clip) return;
    // Woken with its clip set, as a scene file has it: it asks for the change at creation,
    // and a tune that already plays (or waits to start) goes on.
    eng::Object* o = e.CreateObject("Scene Music");
    o->SetActive(false);
    auto* player = o->AddComponent<MusicPlayer>();
    player->playOnAwake = true;
    player->clip = clip;
    player->customTransitionTime = hub->sound->sceneMusicTransition;
    o->SetActive(true);
}

eng::Object* BuildHub(eng::Engine& e) {
    // The hub survives loads; a scene opened later doesn't build a second one (whose clocks and
    // sound sources would only be thrown away again).
    if (GameSystem::system) return GameSystem::system->object;
    eng::Object* o = e.CreateObject("GameSystem");
    o->SetActive(false);
    o->AddComponent<GameTime>();
    auto* switcher = BuildSceneSwitcher(e, o);
    auto* ads = o->AddComponent<Ads>();
    auto* hub = o->AddComponent<GameSystem>();
    hub->switcher = switcher;
    hub->ads = ads;
    hub->sceneLoadAd = ads;
    // The library is authored data shared read-only by every scene; it is read once.
    static DataLibrary library = DataLibrary::LoadFromAssets();
    hub->library = &library;
    hub->gameScene.scenePath = kGame;
    hub->worldSelect.scenePath = kWorldSelect;
    hub->editorScene.scenePath = kEditor;
    hub->settingsScene.scenePath = kSettings;
    hub->aboutScene.scenePath = kAbout;
    hub->tutorialScene.scenePath = kTutorial;
    hub->titleScene.scenePath = kTitle;
    hub->sound = SoundHub::Create(e, o);
    o->SetActive(true);
    return o;
}

std::span<const SceneEntry> SceneTable() {
    auto standIn = [](const char* name) {
        return [name](eng::Engine& e) { BuildStandIn(e, name); };
    };
    static const SceneEntry table[] = {
        {kTitle, "title", BuildTitleScene},
        {kWorldSelect, "worlds", BuildWorldSelectScene},
        {kGame, "game", [](eng::Engine& e) { BuildGameScene(e); }},
        {kEditor, "editor", [](eng::Engine& e) { BuildEditorScene(e); }},
        {kSettings, "settings", [](eng::Engine& e) { BuildSettingsScene(e); }},
        {kAbout, "about", standIn(kAbout)},
        {kTutorial, "tutorial", [](eng::Engine& e) { BuildTutorialScene(e); }},
        {kScreenLibrary, "library", BuildLibraryScene},
        {kPractice, "practice", BuildPracticeScene},
        {kGenerator, "generator", BuildGeneratorScene},
    };
    return table;
}

void Setup(eng::Engine& e) {
    e.layers.SetName(8, "Collider");
    e.layers.SetName(9, "Solution");
    e.layers.SetName(10, "Player");
    e.GetModule<eng::Renderer>();
    for (const SceneEntry& s : SceneTable())
        e.RegisterScene(s.name, [&s](eng::Engine& en) {
            // A screen opened from the library is the editor's only; leaving the editor lets
            // landings elsewhere be saved to the world again.
            if (std::string_view(s.name) != kEditor) ScreenSaveLoader::editorScreenPath.clear();
            s.build(en);
            StartSceneMusic(en, s.name);
        });
}

}  // namespace Lyren::Scenes
