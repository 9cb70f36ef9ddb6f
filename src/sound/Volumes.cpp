#include "sound/Volumes.h"

#include "engine/Settings.h"
#include "engine/audio/AudioMixer.h"

namespace Lyren::Volumes {

namespace {
bool Step(int v) {
    return v >= 0 && v <= kSteps;
}
bool Flag(int v) {
    return v == 0 || v == 1;
}
float Gain(int steps, bool muted) {
    return muted ? 0.f : float(steps) / float(kSteps);
}
}  // namespace

int FrameRate() {
    return eng::Settings::GetValidInt("fps", 60, [](int v) { return v == 30 || v == 60; });
}
int Music() {
    return eng::Settings::GetValidInt("musicVolume", kSteps, Step);
}
int Sound() {
    return eng::Settings::GetValidInt("soundVolume", kSteps, Step);
}
bool MusicMuted() {
    return eng::Settings::GetValidInt("musicMuted", 0, Flag) == 1;
}
bool SoundMuted() {
    return eng::Settings::GetValidInt("soundMuted", 0, Flag) == 1;
}

void Apply(eng::Engine& e) {
    auto& mixer = e.GetModule<eng::AudioMixer>();
    const float music = Gain(Music(), MusicMuted()), sound = Gain(Sound(), SoundMuted());
    mixer.SetPlayerGain("Music A", music);
    mixer.SetPlayerGain("Music B", music);
    mixer.SetPlayerGain("SFX", sound);
    mixer.SetPlayerGain("UI", sound);
}

}  // namespace Lyren::Volumes
