#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/AudioMixer.h"

namespace eng {
namespace {
// More than this many overlapping one-shots on one source is noise, not sound; the oldest go.
constexpr size_t kMaxOneShots = 32;
constexpr float kMaxPitch = 8;
// A sound that doesn't open on silence (a loop's wrapped tail, a cut recording) would click;
// every start is ramped in over this many frames (2 ms), too short to blunt an attack.
constexpr int kStartRamp = 88;
}  // namespace

void AudioSource::Awake() {
    mixer_ = &engine().GetModule<AudioMixer>();
    mixer_->Register(this);
}

void AudioSource::OnEnable() {
    playedSinceEnable_ = false;
    if (playOnAwake && clip) Play();
}

// Objects built from templates get their clip after the component wakes; they start here.
void AudioSource::Start() {
    if (playOnAwake && clip && !playedSinceEnable_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    if (mixer_) mixer_->Unregister(this);
    mixer_ = nullptr;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        LogWarningF("Audio source on '{}' can't play while it is switched off", object->name);
        return;
    }
    playedSinceEnable_ = true;
    main_ = {clip, 0, 1, 1, kStartRamp};
    playing_ = clip != nullptr && clip->frames() > 0;
    if (playing_ && mixer_) mixer_->CountStart(*clip);
}

void AudioSource::PlayOneShot(ClipPtr c, float volumeScale, float pitchScale) {
    if (!c) {
        LogWarningF("PlayOneShot on '{}' was given no clip", object->name);
        return;
    }
    if (!isActiveAndEnabled() || c->frames() == 0) return;
    playedSinceEnable_ = true;
    if (oneShots_.size() >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
    if (mixer_) mixer_->CountStart(*c);
    oneShots_.push_back({std::move(c), 0, volumeScale, pitchScale, kStartRamp});
}

void AudioSource::Stop() {
    playing_ = false;
    main_.pos = 0;
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    return (playing_ && main_.clip == clip) || !oneShots_.empty();
}

float AudioSource::time() const {
    return float(main_.pos / kAudioSampleRate);
}

void AudioSource::SetTime(float seconds) {
    double frames = main_.clip ? double(main_.clip->frames()) : 0;
    main_.pos = std::clamp(double(seconds) * kAudioSampleRate, 0.0, std::max(0.0, frames - 1));
}

bool AudioSource::MixVoice(Voice& v, float* out, int frames, float gain, float rate, bool loops) {
    const AudioClip& c = *v.clip;
    const size_t n = c.frames();
    const double len = double(n);
    for (int i = 0; i < frames; ++i) {
        if (v.pos >= len) {
            if (!loops) return false;
            v.pos = std::fmod(v.pos, len);
        }
        size_t a = size_t(v.pos);
        size_t b = a + 1 < n ? a + 1 : (loops ? 0 : a);
        float t = float(v.pos - double(a));
        float g = gain;
        if (v.fadeIn > 0) g *= 1.f - float(v.fadeIn--) / float(kStartRamp + 1);
        for (int ch = 0; ch < 2; ++ch) {
            float s0 = c.Sample(a, ch), s1 = c.Sample(b, ch);
            out[2 * i + ch] += (s0 + (s1 - s0) * t) * g;
        }
        v.pos += rate;
    }
    if (!loops && v.pos >= len) return false;
    return true;
}

void AudioSource::MixInto(float* out, int frames, float gain) {
    // A new clip assigned while the old one plays stops the old one, as on any engine.
    if (playing_ && main_.clip != clip) playing_ = false;
    float base = std::clamp(volume, 0.f, 1.f) * gain * (mute ? 0.f : 1.f);
    float rate = std::clamp(pitch, 0.f, kMaxPitch);
    if (playing_ && !MixVoice(main_, out, frames, base, rate, loop)) {
        playing_ = false;
        main_.pos = 0;
    }
    std::erase_if(oneShots_, [&](Voice& v) {
        float r = std::clamp(rate * v.pitchScale, 0.f, kMaxPitch);
        return !MixVoice(v, out, frames, base * std::max(0.f, v.volumeScale), r, false);
    });
}

}  // namespace eng
