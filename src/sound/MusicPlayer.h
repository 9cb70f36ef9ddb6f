// A scene's music: asks the sound hub for a music change when the scene is created, unless the
// clip is already the current music.
#pragma once

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"

namespace Lyren {

class MusicPlayer : public eng::Component {
  public:
    bool playOnAwake = false;
    eng::ClipPtr clip;
    float customTransitionTime = 0;  // seconds; 0 uses the hub's default

    // Changes the music to `c` unless it already is the current music (or `overRide` is set).
    void Play(const eng::ClipPtr& c, bool overRide, float transition);

    void Awake() override;
};

}  // namespace Lyren
