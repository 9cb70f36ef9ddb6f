// Music fades: drives the mixer's "MusicAVol" and "MusicBVol" along two authored curves and
// keeps track of which of the two music sources is current.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/Component.h"
#include "engine/Curve.h"
#include "engine/audio/AudioMixer.h"
#include "tweens/SimpleAnimation.h"

namespace eng {
class AudioSource;
}  // namespace eng

namespace Lyren {

class SoundHub;

class AudioMixController : public eng::Component {
  public:
    eng::AudioMixer* mixer = nullptr;  // the engine's mixer when left empty
    SoundHub* hub = nullptr;           // whose music sources are switched
    float aVol_ = 0, bVol_ = 0;
    // On the real-time clock, so a music change fades while the game stands still.
    SimpleAnimation aSlider{0, 1, 1, SimpleAnimation::Curve::Linear, false, true};
    SimpleAnimation bSlider{0, 1, 1, SimpleAnimation::Curve::Linear, false, true};
    // dB over the fade's normalised time; until the authored ones load, a change cuts.
    eng::Curve inCurve = eng::Curve::Constant(0);
    eng::Curve outCurve = eng::Curve::Constant(eng::AudioMixer::kSilentDb);
    float defaultTransition = 1;

    eng::AudioSource* currentMusicSource() const;
    void SetCurrentMusicSource(eng::AudioSource* s);
    eng::AudioSource* musicSourceA() const;
    eng::AudioSource* musicSourceB() const;
    eng::AudioSource* nextMusicSource() const;

    float aVol();
    void SetAVol(float dB);
    float bVol();
    void SetBVol(float dB);

    // Both sources fade at once: the current one out, the other one in.
    void CrossFadeSource(float transition);
    // The current source fades out while the other is held at its full level; the other
    // becomes current.
    void FadeOutPrevious(float transition);

    // The "musicFade" part of the clip table file: defaultTransition, inCurve, outCurve.
    void LoadFades(const nlohmann::json& fades, const std::string& file);

    void Awake() override;
    void Update() override;

  private:
    void StartFades(float transition, float inFrom);
    void Run(SimpleAnimation& slider, void (AudioMixController::*write)(float));
    void DriveUnattended(SimpleAnimation& slider, void (AudioMixController::*write)(float));
};

}  // namespace Lyren
