#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/audio/AudioSource.h"

namespace eng {

AudioMixer::AudioMixer(Engine& e) : EngineModule(e) {
    groups_ = {{"Master", "MasterVol", 0},
               {"Music A", "MusicAVol", 0},
               {"Music B", "MusicBVol", 0},
               {"SFX", "SFXVol", 0},
               {"UI", "UIVol", 0}};
}

float AudioMixer::DecibelsToGain(float dB) {
    if (!(dB > kSilentDb)) return 0;  // NaN too
    return std::pow(10.f, std::min(dB, kMaxDb) / 20.f);
}

bool AudioMixer::SetFloat(std::string_view parameter, float dB) {
    for (Group& g : groups_)
        if (g.parameter == parameter) {
            g.value = dB;
            return true;
        }
    LogWarningF("The mixer has no exposed parameter '{}'", parameter);
    return false;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& dB) const {
    for (const Group& g : groups_)
        if (g.parameter == parameter) {
            dB = g.value;
            return true;
        }
    return false;
}

const AudioMixer::Group* AudioMixer::FindGroup(std::string_view name) const {
    for (const Group& g : groups_)
        if (g.name == name) return &g;
    return nullptr;
}

bool AudioMixer::HasGroup(std::string_view group) const {
    return FindGroup(group) != nullptr;
}

bool AudioMixer::SetPlayerGain(std::string_view group, float gain) {
    for (Group& g : groups_)
        if (g.name == group) {
            g.playerGain = std::clamp(gain, 0.f, 1.f);
            return true;
        }
    LogWarningF("The mixer has no group '{}'", group);
    return false;
}

float AudioMixer::GroupGain(std::string_view group) const {
    const Group& master = groups_.front();
    float m = DecibelsToGain(master.value) * master.playerGain;
    const Group* g = FindGroup(group);
    if (!g || g == &master) return m;
    return m * DecibelsToGain(g->value) * g->playerGain;
}

void AudioMixer::Register(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioMixer::Unregister(AudioSource* s) {
    std::erase(sources_, s);
}

void AudioMixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + size_t(frames) * 2, 0.f);
    for (AudioSource* s : sources_) {
        if (!s->isActiveAndEnabled()) continue;
        if (!HasGroup(s->outputGroup) && std::find(warnedGroups_.begin(), warnedGroups_.end(),
                                                   s->outputGroup) == warnedGroups_.end()) {
            LogWarningF(
                "Audio source on '{}' names the mixer group '{}', which doesn't exist; it plays on "
                "Master",
                s->object->name, s->outputGroup);
            warnedGroups_.push_back(s->outputGroup);
        }
        s->MixInto(out, frames, GroupGain(s->outputGroup));
    }
    for (size_t i = 0; i < size_t(frames) * 2; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
    framesMixed_ += frames;
}

}  // namespace eng

namespace eng {

int AudioMixer::MixSeconds(double seconds, std::vector<float>& out) {
    // Counted from the total asked for, so rounding never drifts however small the steps.
    secondsAsked_ += std::max(0.0, seconds);
    long long due = std::llround(secondsAsked_ * kAudioSampleRate);
    int frames = int(std::max(0LL, due - framesForSeconds_));
    framesForSeconds_ += frames;
    out.resize(size_t(frames) * 2);
    if (frames > 0) Mix(out.data(), frames);
    return frames;
}

}  // namespace eng
