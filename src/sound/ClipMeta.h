// What the game knows about one sound clip: how loud it plays by default and which source
// (effects, interface or music) it goes to.
#pragma once

#include <string_view>

namespace Lyren {

class ClipMeta {
  public:
    enum class ClipCategory { SFX = 0, UI = 1, Sting = 2, Music = 3, Any = 4 };

    ClipMeta() = default;
    ClipMeta(float scale, ClipCategory category_) : category(category_) { SetVolumeScale(scale); }

    float volumeScale() const { return _volumeScale; }
    void SetVolumeScale(float v) { _volumeScale = v < 0 ? 0 : (v > 1 ? 1 : v); }

    ClipCategory category = ClipCategory::SFX;
    // One-shot plays pick a playback rate in this range, so repeated sounds don't sound canned.
    float pitchMin = 1, pitchMax = 1;

    static bool CategoryFromName(std::string_view name, ClipCategory& out);

  private:
    float _volumeScale = 1;
};

}  // namespace Lyren
