#include "menus/SettingsMenu.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "engine/ui/TextLabel.h"
#include "frame/Display.h"
#include "frame/hub/GameSystem.h"
#include "menus/Links.h"
#include "sound/Volumes.h"

namespace Lyren {

namespace {

std::string Format(const std::string& pattern, int n) {
    try {
        return fmt::format(fmt::runtime(pattern), n);
    } catch (const fmt::format_error&) {
        return pattern;
    }
}

template <size_t N>
void ReadList(const nlohmann::json& j, const char* key, std::array<std::string, N>& out,
              const std::string& path) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != N) {
        eng::LogErrorF("{}: '{}' should be a list of {} texts", path, key, N);
        return;
    }
    for (size_t i = 0; i < N; ++i)
        if ((*it)[i].is_string()) out[i] = (*it)[i].get<std::string>();
}

}  // namespace

SettingsTexts SettingsTexts::Load(const std::string& path) {
    SettingsTexts t;
    nlohmann::json j = nlohmann::json::object();
    if (!eng::ReadJsonAsset(path, j, "settings texts") || !j.is_object()) return t;
    ReadList(j, "display", t.display, path);
    ReadList(j, "erase", t.erase, path);
    t.volume = eng::ValueOr(j, "volume", t.volume, path);
    t.muted = eng::ValueOr(j, "muted", t.muted, path);
    return t;
}

void SettingsMenu::Start() {
    SetupLabels();
}

void SettingsMenu::SetupLabels() {
    SetFPSLabel();
    SetDisplayLabel();
    SetVolumeLabels();
}

void SettingsMenu::SetFPSLabel() {
    if (fpsText) fpsText->text = fmt::format("{}", Volumes::FrameRate());
}

void SettingsMenu::SetDisplayLabel() {
    if (displayText) displayText->text = GetDisplaySettingString(int(ResolutionManager::setting()));
}

void SettingsMenu::ToggleFPS() {
    eng::Settings::SetInt("fps", Volumes::FrameRate() == 30 ? 60 : 30);
    eng::Application::targetFrameRate = Volumes::FrameRate();
    SetFPSLabel();
    eng::Settings::Save();
}

void SettingsMenu::SetDisplaySetting(int setting) {
    eng::Settings::SetInt("displaySetting", setting);
    SetDisplayLabel();
}

void SettingsMenu::ToggleDisplaySetting() {
    using S = DisplaySetting;
    switch (ResolutionManager::setting()) {
        case S::scalePoint:
            SetDisplaySetting(int(S::scaleTri));
            break;
        case S::scaleTri:
            SetDisplaySetting(int(S::fit));
            break;
        case S::fit:
            SetDisplaySetting(int(S::scalePoint));
            break;
        case S::crop:
            break;  // not reached by the toggle; kept as the player chose it elsewhere
    }
    eng::Settings::Save();
    // The display code applies the mode as the scene is built.
    engine().LoadScene(engine().activeScene());
}

std::string SettingsMenu::GetDisplaySettingString(int setting) const {
    if (setting < 0 || setting > 3) return {};
    if (setting <= 1) return texts.display[size_t(setting)];
    const eng::Vec2i R{int(ResolutionManager::originalPxRes.x),
                       int(ResolutionManager::originalPxRes.y)};
    const eng::Vec2i T = ResolutionManager::GetCorrectedRatioTexture();
    // Whole percentages, ties to the even one.
    const int A = int(std::nearbyint(100 * ResolutionManager::GetPixelDelta(R, T)));
    const int B = int(std::nearbyint(100 * ResolutionManager::GetPixelDelta(T, R)));
    if (setting == 2) return Format(texts.display[2], A >= 2 ? 100 - A : 100 - B);
    const int d = A >= 2 ? B : A;
    return Format(texts.display[3], d > 0 ? int(100.f / float(d) * 100.f) : 0);
}

void SettingsMenu::EraseAllData() {
    const int step = eraseAllData++;
    if (step > 3) return;
    if (eraseAllDataText) eraseAllDataText->text = texts.erase[size_t(step)];
    if (step < 3) return;
    eng::Analytics::CustomEvent("Data Erased");
    eng::LogInfo("All saved progress erased");
    if (GameSystem* sys = GameSystem::system) {
        sys->saveData = SaveData();
        GameSystem::currentWorld = &sys->saveData.world;
    }
    GameSystem::Save();
}

void SettingsMenu::GoToPrivacyPolicy() {
    Links::Open("privacyPolicy");
}

void SettingsMenu::StoreVolume(const char* key, int value) {
    eng::Settings::SetInt(key, value);
    eng::Settings::Save();
    Volumes::Apply(engine());
    SetVolumeLabels();
}

void SettingsMenu::ChangeMusic(int steps) {
    StoreVolume("musicVolume", std::clamp(Volumes::Music() + steps, 0, Volumes::kSteps));
}

void SettingsMenu::ChangeSound(int steps) {
    StoreVolume("soundVolume", std::clamp(Volumes::Sound() + steps, 0, Volumes::kSteps));
}

void SettingsMenu::ToggleMusicMute() {
    StoreVolume("musicMuted", Volumes::MusicMuted() ? 0 : 1);
}

void SettingsMenu::ToggleSoundMute() {
    StoreVolume("soundMuted", Volumes::SoundMuted() ? 0 : 1);
}

void SettingsMenu::SetVolumeLabels() {
    if (musicText)
        musicText->text =
            Volumes::MusicMuted() ? texts.muted : Format(texts.volume, Volumes::Music());
    if (soundText)
        soundText->text =
            Volumes::SoundMuted() ? texts.muted : Format(texts.volume, Volumes::Sound());
}

bool SettingsMenu::OnMessage(std::string_view m, const std::any&) {
    if (m == "SetupLabels")
        SetupLabels();
    else if (m == "ToggleFPS")
        ToggleFPS();
    else if (m == "ToggleDisplaySetting")
        ToggleDisplaySetting();
    else if (m == "EraseAllData")
        EraseAllData();
    else if (m == "GoToPrivacyPolicy")
        GoToPrivacyPolicy();
    else if (m == "ToggleMusicMute")
        ToggleMusicMute();
    else if (m == "ToggleSoundMute")
        ToggleSoundMute();
    else
        return false;
    return true;
}

}  // namespace Lyren
