#include "sound/AudioMixController.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/AudioMixer.h"
#include "sound/SoundHub.h"
#include "tweens/GlobalAnimator.h"

namespace Lyren {

void AudioMixController::Awake() {
    if (!mixer) mixer = &engine().GetModule<eng::AudioMixer>();
}

eng::AudioSource* AudioMixController::currentMusicSource() const {
    return hub ? hub->currentMusicSource : nullptr;
}
void AudioMixController::SetCurrentMusicSource(eng::AudioSource* s) {
    if (hub) hub->currentMusicSource = s;
}
eng::AudioSource* AudioMixController::musicSourceA() const {
    return hub ? hub->musicSourceA : nullptr;
}
eng::AudioSource* AudioMixController::musicSourceB() const {
    return hub ? hub->musicSourceB : nullptr;
}
eng::AudioSource* AudioMixController::nextMusicSource() const {
    return currentMusicSource() == musicSourceA() ? musicSourceB() : musicSourceA();
}

float AudioMixController::aVol() {
    if (mixer) mixer->GetFloat("MusicAVol", aVol_);
    return aVol_;
}
void AudioMixController::SetAVol(float dB) {
    aVol_ = dB;
    if (mixer) mixer->SetFloat("MusicAVol", dB);
}
float AudioMixController::bVol() {
    if (mixer) mixer->GetFloat("MusicBVol", bVol_);
    return bVol_;
}
void AudioMixController::SetBVol(float dB) {
    bVol_ = dB;
    if (mixer) mixer->SetFloat("MusicBVol", dB);
}

void AudioMixController::StartFades(float transition, float inFrom) {
    if (transition == 0) transition = defaultTransition;
    bool aIsCurrent = currentMusicSource() == musicSourceA();
    SimpleAnimation& out = aIsCurrent ? aSlider : bSlider;
    SimpleAnimation& in = aIsCurrent ? bSlider : aSlider;
    out.SetParams(0, 1, transition, outCurve, false, true, 0);
    in.SetParams(inFrom, 1, transition, inCurve, false, true, 0);
    Run(aSlider, &AudioMixController::SetAVol);
    Run(bSlider, &AudioMixController::SetBVol);
    SetCurrentMusicSource(nextMusicSource());
}

void AudioMixController::Run(SimpleAnimation& slider, void (AudioMixController::*write)(float)) {
    if (GlobalAnimator::instance)
        GlobalAnimator::AnimateProperty([this, write](float v) { (this->*write)(v); }, slider);
    else
        slider.Animate(true);  // no runner in this scene: Update drives it
}

void AudioMixController::FadeOutPrevious(float transition) {
    StartFades(transition, 1);
}
void AudioMixController::CrossFadeSource(float transition) {
    StartFades(transition, 0);
}

void AudioMixController::Update() {
    DriveUnattended(aSlider, &AudioMixController::SetAVol);
    DriveUnattended(bSlider, &AudioMixController::SetBVol);
}

void AudioMixController::DriveUnattended(SimpleAnimation& slider,
                                         void (AudioMixController::*write)(float)) {
    // This controller outlives scenes, and with them their tween runners: a fade whose runner
    // went away (or that never had one) is finished here, so the old track doesn't go on
    // sounding at whatever level it had reached.
    if (!slider.animating) return;
    if (GlobalAnimator::instance && GlobalAnimator::instance->IsRegistered(slider)) return;
    slider.Update();
    (this->*write)(slider.value);
}

void AudioMixController::LoadFades(const nlohmann::json& fades, const std::string& file) {
    if (!fades.is_object()) {
        eng::LogErrorF("{}: no \"musicFade\" settings; music changes cut instead of fading", file);
        return;
    }
    if (auto t = fades.find("defaultTransition"); t != fades.end()) {
        if (t->is_number() && t->get<float>() > 0)
            defaultTransition = t->get<float>();
        else
            eng::LogWarningF("{}: musicFade.defaultTransition must be a positive number of seconds",
                             file);
    }
    for (auto [key, curve] : {std::pair{"inCurve", &inCurve}, std::pair{"outCurve", &outCurve}}) {
        std::string error;
        eng::Curve c;
        if (!fades.contains(key) || !eng::Curve::FromJson(fades[key], c, error))
            eng::LogErrorF(
                "{}: musicFade.{} is missing or malformed ({}); music changes cut instead", file,
                key, error.empty() ? "absent" : error);
        else
            *curve = std::move(c);
    }
}

}  // namespace Lyren
