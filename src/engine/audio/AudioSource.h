// A sound-playing component: one clip played (and optionally looped) with a volume and a
// playback rate, plus any number of one-shot sounds laid over it. Its sound goes to a named
// group of the mixer. Switching the object or the component off silences it.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"

namespace eng {

class AudioMixer;

class AudioSource : public Component {
  public:
    ClipPtr clip;
    float volume = 1;  // 0 … 1
    float pitch = 1;   // playback rate: 2 plays an octave up and twice as fast
    bool loop = false;
    bool mute = false;  // keeps playing, silently
    bool playOnAwake = false;
    std::string outputGroup = "Master";  // "Music A", "Music B", "SFX", "UI" or "Master"

    // Starts `clip` from its beginning (restarts it when already playing).
    void Play();
    // Plays `c` once over whatever the source plays, at volume × volumeScale.
    // `pitchScale` multiplies the source's pitch for this sound only.
    void PlayOneShot(ClipPtr c, float volumeScale = 1, float pitchScale = 1);
    // Stops the clip and every one-shot sound.
    void Stop();
    bool isPlaying() const;
    // Playback position of the clip in seconds.
    float time() const;
    void SetTime(float seconds);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The mixer's pull: adds `frames` stereo frames scaled by `gain` into `out` and advances.
    void MixInto(float* out, int frames, float gain);

  private:
    struct Voice {
        ClipPtr clip;
        double pos = 0;  // in clip frames
        float volumeScale = 1;
        float pitchScale = 1;
        int fadeIn = 0;  // frames of the start ramp still to go
    };
    // Mixes one voice; returns false once a voice that doesn't loop has ended.
    static bool MixVoice(Voice& v, float* out, int frames, float gain, float rate, bool loops);

    Voice main_;
    bool playing_ = false;
    std::vector<Voice> oneShots_;
    bool playedSinceEnable_ = false;
    AudioMixer* mixer_ = nullptr;
};

}  // namespace eng
