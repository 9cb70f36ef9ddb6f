#include "sound/MusicPlayer.h"

#include "engine/Log.h"
#include "engine/audio/AudioSource.h"
#include "sound/SoundHub.h"

namespace Lyren {

void MusicPlayer::Awake() {
    if (playOnAwake) Play(clip, false, customTransitionTime);
}

void MusicPlayer::Play(const eng::ClipPtr& c, bool overRide, float transition) {
    SoundHub* hub = SoundHub::current;
    if (!hub) {
        eng::LogErrorF("Music '{}' can't play: there is no sound hub", c ? c->name : "(none)");
        return;
    }
    eng::AudioSource* now = hub->currentMusicSource;
    if (overRide || !now || now->clip != c) hub->PlayMusic(c, true, transition);
}

}  // namespace Lyren
