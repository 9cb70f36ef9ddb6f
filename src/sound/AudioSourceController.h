// A positioned sound that grows fainter with its distance from the main camera.
#pragma once

#include "engine/Component.h"

namespace eng {
class AudioSource;
}

namespace Lyren {

class AudioSourceController : public eng::Component {
  public:
    bool falloff = true;  // kept for the scenes that set it; the fall-off always applies
    float minFalloffDistance = 0.5f, maxFalloffDistance = 3;  // world units
    eng::AudioSource* source = nullptr;  // this object's source when left empty
    float minVolume = 0;
    float initVolume = 1;  // the source's volume before the first frame

    void Start() override;
    void Update() override;

    // The volume at distance `d`: full (initVolume) up to the near distance, minVolume from the
    // far one on, in proportion between.
    float VolumeAt(float d) const;
};

}  // namespace Lyren
