// The settings scene's logic: the frame rate, the display scaling mode (which reloads the scene
// so the new mode takes effect), the music and sound volumes with their mutes, erasing all saved
// progress behind a four-step confirmation, and the privacy-policy page.
#pragma once

#include <array>
#include <string>

#include "engine/Component.h"

namespace eng {
class TextLabel;
}

namespace Lyren {

// The captions, authored in assets/ui/settings.json.
struct SettingsTexts {
    // By display mode: point, trilinear, then the crop and fit formats ("{}" is the percentage).
    std::array<std::string, 4> display;
    // The erase button after each of the four presses.
    std::array<std::string, 4> erase;
    std::string volume = "{}";  // "{}" is the step, 0 … 10
    std::string muted;

    // A missing or malformed file or field is reported by name and leaves its caption empty.
    static SettingsTexts Load(const std::string& path);
};

class SettingsMenu : public eng::Component {
  public:
    eng::TextLabel* fpsText = nullptr;
    eng::TextLabel* displayText = nullptr;
    eng::TextLabel* eraseAllDataText = nullptr;
    eng::TextLabel* musicText = nullptr;
    eng::TextLabel* soundText = nullptr;
    int eraseAllData = 0;
    SettingsTexts texts;

    void SetupLabels();
    void ToggleFPS();
    void SetFPSLabel();
    void ToggleDisplaySetting();
    void SetDisplaySetting(int setting);
    void SetDisplayLabel();
    std::string GetDisplaySettingString(int setting) const;
    void EraseAllData();
    void GoToPrivacyPolicy();
    void ChangeMusic(int steps);
    void ToggleMusicMute();
    void ChangeSound(int steps);
    void ToggleSoundMute();
    void SetVolumeLabels();

    void Start() override;
    bool OnMessage(std::string_view method, const std::any& arg) override;

  private:
    void StoreVolume(const char* key, int value);
};

}  // namespace Lyren
