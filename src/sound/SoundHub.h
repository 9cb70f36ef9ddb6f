// Where the game's sounds go: the four sources of the application hub (two music sources of
// which one is current, effects and interface), the clip table that gives each clip its default
// volume and its source, and the music changes. The application hub forwards its PlayClip,
// PlayMusic, GetClipMeta and GetSourceFromCategory here.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/audio/AudioClip.h"
#include "sound/AudioClipMixer.h"
#include "sound/ClipMeta.h"

namespace eng {
class AudioSource;
class Engine;
class Object;
}  // namespace eng

namespace Lyren {

class AudioMixController;

class SoundHub : public eng::Component {
  public:
    // The live hub (the one of the application hub's object), or null.
    static SoundHub* current;

    std::shared_ptr<const AudioClipMixer> clipMixer;
    eng::AudioSource* currentMusicSource = nullptr;
    eng::AudioSource* musicSourceA = nullptr;
    eng::AudioSource* musicSourceB = nullptr;
    eng::AudioSource* SFXSource = nullptr;
    eng::AudioSource* UISource = nullptr;
    AudioMixController* mixController = nullptr;

    // The clip's table entry; null, logged with the clip's name, when it has none.
    const ClipMeta* GetClipMeta(const eng::ClipPtr& clip) const;
    eng::AudioSource* GetSourceFromCategory(ClipMeta::ClipCategory category) const;

    // On the source of the clip's category, once, at its default volume.
    void PlayClip(const eng::ClipPtr& clip);
    // On `source`, once, over what it plays, at the clip's default volume.
    void PlayClip(const eng::ClipPtr& clip, eng::AudioSource* source);
    // A `volume` of exactly 0 means the clip's default volume.
    void PlayClip(const eng::ClipPtr& clip, eng::AudioSource* source, bool loop, bool oneshot,
                  bool stopOthers, float volume);
    // Fades the current music out over `transition` real seconds (0 means 1), then starts
    // `clip` on the other music source, which becomes current. A later change before the
    // start supersedes it: the clip that was waiting never sounds.
    void PlayMusic(const eng::ClipPtr& clip, bool loop, float transition);
    // The music the current source holds, or the one waiting to start on it after a change.
    eng::ClipPtr currentMusic() const;

    // A clip by name from the sound assets (null and logged when there is none).
    eng::ClipPtr Clip(const std::string& name) const;

    // Which tune each scene plays, by scene name (the clip table's "sceneMusic"), and the fade
    // time of those changes (0: the fade controller's default).
    std::map<std::string, std::string> sceneMusic;
    float sceneMusicTransition = 0;
    // The tune of `scene`; null (and logged once per scene) when the table names none.
    eng::ClipPtr SceneMusic(const std::string& scene);

    // Builds the hub object: the four sources on child objects routed to their mixer groups,
    // the music fade controller, and the clip table, fades and mixer levels of
    // assets/sounds/clips.json.
    static SoundHub* Create(eng::Engine& e, eng::Object* parent = nullptr);

    void Awake() override;
    void OnDestroy() override;

  private:
    eng::Routine StartMusicAfter(eng::ClipPtr clip, eng::AudioSource* source, bool loop,
                                 float transition, unsigned change);

    void LoadSceneMusic(const nlohmann::json& table, const std::string& file);

    std::vector<std::string> reportedScenes_;
    unsigned musicChange_ = 0;  // counts music changes; a waiting start knows its own
    bool musicWaiting_ = false;
    eng::ClipPtr waitingMusic_;

    std::minstd_rand pitchRandom_{1};  // its own generator: sounds don't disturb the game's dice
};

}  // namespace Lyren
