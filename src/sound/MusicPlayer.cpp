#include "sound/MusicPlayer.h"

#include "engine/Log.h"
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
    // What is waiting to start after a change counts as current: a scene that follows
    // quickly on one with the same music doesn't start it a second time.
    if (overRide || hub->currentMusic() != c) hub->PlayMusic(c, true, transition);
}

}  // namespace Lyren
