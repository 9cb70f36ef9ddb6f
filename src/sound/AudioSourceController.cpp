#include "sound/AudioSourceController.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Object.h"
#include "engine/audio/AudioSource.h"

namespace Lyren {

void AudioSourceController::Start() {
    if (!source) source = object->GetComponent<eng::AudioSource>();
    if (source) initVolume = source->volume;
}

float AudioSourceController::VolumeAt(float d) const {
    float lo = std::min(minVolume, initVolume), hi = std::max(minVolume, initVolume);
    float v;
    if (maxFalloffDistance <= minFalloffDistance)
        v = d >= maxFalloffDistance ? minVolume : initVolume;
    else
        v = initVolume + (d - minFalloffDistance) / (maxFalloffDistance - minFalloffDistance) *
                             (minVolume - initVolume);
    return std::clamp(v, lo, hi);
}

void AudioSourceController::Update() {
    eng::Camera* cam = eng::Camera::main();
    if (!source || !cam) return;
    eng::Vec2 here = object->position(), there = cam->object->position();
    source->volume = VolumeAt(eng::Vec2::Distance(here, there));
}

}  // namespace Lyren
