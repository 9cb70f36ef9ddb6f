// The software mixer: every playing source summed into stereo float frames through its group.
// Each group's level is an exposed parameter in decibels (0 dB = unity, -80 dB or less =
// silent); groups other than "Master" also pass through the master level. The mixer is pulled:
// the platform's audio queue or a headless run asks for frames, and playback advances by
// exactly that many frames of real time.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"

namespace eng {

class AudioSource;

class AudioMixer : public EngineModule {
  public:
    struct Group {
        std::string name;
        std::string parameter;  // the exposed parameter driving its level
        float value = 0;        // dB, as last set
        float playerGain = 1;   // the player's own level (settings), 0 … 1, on top of `value`
    };

    static constexpr float kSilentDb = -80;
    static constexpr float kMaxDb = 20;

    explicit AudioMixer(Engine& e);

    // Exposed parameters: "MasterVol", "MusicAVol", "MusicBVol", "SFXVol", "UIVol".
    // Unknown names are logged and change nothing.
    bool SetFloat(std::string_view parameter, float dB);
    bool GetFloat(std::string_view parameter, float& dB) const;

    bool HasGroup(std::string_view group) const;
    // The player's volume for a group (0 silent … 1 full), apart from the levels the game itself
    // moves, so a music cross-fade never undoes it. Unknown groups are logged.
    bool SetPlayerGain(std::string_view group, float gain);
    // Linear gain of a group, the master's included.
    float GroupGain(std::string_view group) const;
    const std::vector<Group>& groups() const { return groups_; }

    // Fills `out` with `frames` interleaved stereo frames, clamped to -1 … 1.
    void Mix(float* out, int frames);
    // Mixes as many frames as `seconds` of real time hold, carrying the fraction of a frame
    // over to the next call, so a run stepped at any frame rate stays in step with its sound
    // (the headless runner feeds this to a WavWriter). Returns the number of frames in `out`.
    int MixSeconds(double seconds, std::vector<float>& out);
    // Real seconds of sound mixed so far.
    double mixedSeconds() const { return double(framesMixed_) / kAudioSampleRate; }

    static float DecibelsToGain(float dB);

    void Register(AudioSource* s);
    void Unregister(AudioSource* s);

    // Every clip a source has started since the mixer was made (played or laid over as a
    // one-shot), by name, with how often: what a run has made heard, for its report.
    void CountStart(const AudioClip& c) { ++started_[c.name]; }
    const std::map<std::string, int>& startedClips() const { return started_; }

  private:
    const Group* FindGroup(std::string_view name) const;

    std::vector<Group> groups_;
    std::vector<AudioSource*> sources_;
    std::vector<std::string> warnedGroups_;
    std::map<std::string, int> started_;
    long long framesMixed_ = 0;
    double secondsAsked_ = 0;
    long long framesForSeconds_ = 0;
};

}  // namespace eng
