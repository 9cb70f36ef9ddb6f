#include "scenes/SettingsScene.h"

#include "engine/Camera.h"
#include "engine/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "frame/hub/GameSystem.h"
#include "menus/SettingsMenu.h"
#include "menus/SmallPanels.h"
#include "scenes/Content.h"
#include "scenes/Scenes.h"
#include "scenes/UiLayout.h"
#include "tweens/GlobalAnimator.h"

namespace Lyren::Scenes {

namespace {
using Kind = ButtonFeedback::ButtonType;
constexpr const char* kLayout = "ui/settings.json";
}  // namespace

SettingsMenu* BuildSettingsScene(eng::Engine& e) {
    BuildHub(e);
    UiLayout L(e, kLayout);
    BuildMainCamera(e, L.Colour(L.j, "background", eng::Rgba::black()));
    e.CreateObject("Global Animator")->AddComponent<GlobalAnimator>();

    eng::Object* canvas = e.CreateObject("Settings");
    canvas->AddComponent<eng::Canvas>();
    auto* menu = canvas->AddComponent<SettingsMenu>();
    menu->texts = SettingsTexts::Load(kLayout);
    L.Label("Caption", canvas, L.Section(L.j, "caption"));

    const nlohmann::json& rows = L.Section(L.j, "rows");
    auto row = [&](const char* key) -> const nlohmann::json& { return L.Section(rows, key); };
    L.Label("Frame Rate", canvas, L.Section(row("fps"), "name"));
    L.TextButton(
        "FPS", canvas, L.Section(row("fps"), "button"), [menu] { menu->ToggleFPS(); },
        Kind::neutral, &menu->fpsText);
    L.Label("Display", canvas, L.Section(row("display"), "name"));
    L.TextButton(
        "Display Mode", canvas, L.Section(row("display"), "button"),
        [menu] { menu->ToggleDisplaySetting(); }, Kind::neutral, &menu->displayText);

    struct Volume {
        const char* key;
        eng::TextLabel** label;
        std::function<void(int)> change;
        std::function<void()> mute;
    } volumes[] = {
        {"music", &menu->musicText, [menu](int d) { menu->ChangeMusic(d); },
         [menu] { menu->ToggleMusicMute(); }},
        {"sound", &menu->soundText, [menu](int d) { menu->ChangeSound(d); },
         [menu] { menu->ToggleSoundMute(); }},
    };
    for (Volume& v : volumes) {
        const nlohmann::json& r = row(v.key);
        L.Label(v.key, canvas, L.Section(r, "name"));
        auto change = v.change;
        L.TextButton(
            "Down", canvas, L.Section(r, "down"), [change] { change(-1); }, Kind::neutral);
        *v.label = L.Label("Value", canvas, L.Section(r, "value"));
        L.TextButton(
            "Up", canvas, L.Section(r, "up"), [change] { change(1); }, Kind::neutral);
        L.TextButton("Mute", canvas, L.Section(r, "mute"), v.mute, Kind::neutral);
    }

    L.TextButton(
        "Erase", canvas, L.Section(L.j, "eraseButton"), [menu] { menu->EraseAllData(); },
        Kind::bump, &menu->eraseAllDataText);
    L.TextButton(
        "Privacy", canvas, L.Section(L.j, "privacy"), [menu] { menu->GoToPrivacyPolicy(); },
        Kind::forward);

    auto* social = canvas->AddComponent<SocialButtons>();
    const nlohmann::json& pages = L.Section(L.j, "social");
    L.TextButton("Stream", canvas, L.Section(pages, "stream"), [social] { social->OpenTwitch(); });
    L.TextButton("Microblog", canvas, L.Section(pages, "microblog"),
                 [social] { social->OpenTwitter(); });
    L.TextButton("Video", canvas, L.Section(pages, "video"), [social] { social->OpenYoutube(); });
    L.TextButton("Chat", canvas, L.Section(pages, "chat"), [social] { social->OpenDiscord(); });

    L.TextButton(
        "Back", canvas, L.Section(L.j, "back"),
        [] {
            if (GameSystem::system) GameSystem::system->LoadTitleScene();
        },
        Kind::back);

    auto* version = canvas->AddComponent<VersionDisplay>();
    version->textShadow = L.Label("Version Shadow", canvas, L.Section(L.j, "versionShadow"));
    version->text = L.Label("Version", canvas, L.Section(L.j, "version"));
    return menu;
}

}  // namespace Lyren::Scenes
