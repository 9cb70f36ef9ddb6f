#include "sound/SoundHub.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "sound/AudioMixController.h"

namespace Lyren {

SoundHub* SoundHub::current = nullptr;

void SoundHub::Awake() {
    if (!current) current = this;
    if (!currentMusicSource) currentMusicSource = musicSourceA;
}

void SoundHub::OnDestroy() {
    if (current == this) current = nullptr;
}

const ClipMeta* SoundHub::GetClipMeta(const eng::ClipPtr& clip) const {
    if (!clip) {
        eng::LogError("A sound was asked for without a clip");
        return nullptr;
    }
    const ClipMeta* meta = clipMixer ? clipMixer->Find(clip->name) : nullptr;
    if (!meta)
        eng::LogErrorF("Sound clip '{}' has no entry in the clip table; not played", clip->name);
    return meta;
}

eng::AudioSource* SoundHub::GetSourceFromCategory(ClipMeta::ClipCategory category) const {
    switch (category) {
        case ClipMeta::ClipCategory::UI:
            return UISource;
        case ClipMeta::ClipCategory::Music:
            return currentMusicSource;
        default:
            return SFXSource;
    }
}

void SoundHub::PlayClip(const eng::ClipPtr& clip) {
    const ClipMeta* meta = GetClipMeta(clip);
    if (!meta) return;
    PlayClip(clip, GetSourceFromCategory(meta->category));
}

void SoundHub::PlayClip(const eng::ClipPtr& clip, eng::AudioSource* source) {
    PlayClip(clip, source, false, true, false, 0);
}

void SoundHub::PlayClip(const eng::ClipPtr& clip, eng::AudioSource* source, bool loop, bool oneshot,
                        bool stopOthers, float volume) {
    if (!source) {
        eng::LogErrorF("Sound clip '{}' was sent to no source; not played",
                       clip ? clip->name : "(none)");
        return;
    }
    // The table is consulted before anything changes, so a request it can't serve leaves the
    // source as it was.
    const ClipMeta* meta = nullptr;
    if (volume == 0 && clip) {
        meta = GetClipMeta(clip);
        if (!meta) return;
        volume = meta->volumeScale();
    }
    source->loop = loop;
    if (stopOthers) source->Stop();
    if (oneshot) {
        if (!clip) return;
        if (!meta && clipMixer) meta = clipMixer->Find(clip->name);
        float pitch = 1;
        if (meta && meta->pitchMax > meta->pitchMin)
            pitch =
                std::uniform_real_distribution<float>(meta->pitchMin, meta->pitchMax)(pitchRandom_);
        else if (meta)
            pitch = meta->pitchMin;
        source->PlayOneShot(clip, volume, pitch);
    } else {
        source->volume = volume;
        source->clip = clip;
        if (clip) source->Play();
    }
}

void SoundHub::PlayMusic(const eng::ClipPtr& clip, bool loop, float transition) {
    if (!mixController) {
        eng::LogError("Music can't change: the sound hub has no mix controller");
        return;
    }
    if (transition == 0) transition = 1;
    mixController->FadeOutPrevious(transition);
    if (currentMusicSource) currentMusicSource->Stop();
    musicWaiting_ = true;
    waitingMusic_ = clip;
    StartRoutine(StartMusicAfter(clip, currentMusicSource, loop, transition, ++musicChange_));
}

eng::ClipPtr SoundHub::currentMusic() const {
    if (musicWaiting_) return waitingMusic_;
    // A source that was stopped keeps its clip without playing it: that is no music.
    if (!currentMusicSource || !currentMusicSource->isPlaying()) return nullptr;
    return currentMusicSource->clip;
}

eng::Routine SoundHub::StartMusicAfter(eng::ClipPtr clip, eng::AudioSource* source, bool loop,
                                       float transition, unsigned change) {
    co_await eng::WaitRealSeconds(transition);
    // Changed again meanwhile: that change's source is current now, and its own start is due.
    if (change != musicChange_) co_return;
    musicWaiting_ = false;
    waitingMusic_ = nullptr;
    if (clip) PlayClip(clip, source, loop, false, true, 0);
}

eng::ClipPtr SoundHub::Clip(const std::string& name) const {
    return engine().GetModule<eng::AudioLibrary>().Get(name);
}

eng::ClipPtr SoundHub::SceneMusic(const std::string& scene) {
    auto it = sceneMusic.find(scene);
    if (it != sceneMusic.end()) return Clip(it->second);
    if (std::find(reportedScenes_.begin(), reportedScenes_.end(), scene) == reportedScenes_.end()) {
        reportedScenes_.push_back(scene);
        eng::LogWarningF(
            "The clip table's sceneMusic names no tune for scene '{}'; the music "
            "that plays goes on",
            scene);
    }
    return nullptr;
}

void SoundHub::LoadSceneMusic(const nlohmann::json& table, const std::string& file) {
    auto section = table.find("sceneMusic");
    if (section == table.end() || !section->is_object()) {
        eng::LogErrorF("{}: no \"sceneMusic\" object; scenes start no music of their own", file);
        return;
    }
    for (auto& [key, value] : section->items()) {
        if (key == "comment") continue;
        if (key == "transition") {
            if (value.is_number() && value.get<float>() >= 0)
                sceneMusicTransition = value.get<float>();
            else
                eng::LogWarningF("{}: sceneMusic.transition must be seconds, 0 or more", file);
        } else if (value.is_string()) {
            sceneMusic[key] = value.get<std::string>();
        } else {
            eng::LogWarningF("{}: sceneMusic.{} is not a tune's name", file, key);
        }
    }
}

SoundHub* SoundHub::Create(eng::Engine& e, eng::Object* parent) {
    eng::Object* root = e.CreateObject("Sound", parent);
    // Fields are linked before the components wake, as a scene file would have them.
    root->SetActive(false);
    auto source = [&](const char* name) {
        eng::Object* o = e.CreateObject(name, root);
        auto* s = o->AddComponent<eng::AudioSource>();
        s->outputGroup = name;
        return s;
    };
    auto* hub = root->AddComponent<SoundHub>();
    hub->musicSourceA = source("Music A");
    hub->musicSourceB = source("Music B");
    hub->SFXSource = source("SFX");
    hub->UISource = source("UI");
    hub->currentMusicSource = hub->musicSourceA;
    auto* mix = root->AddComponent<AudioMixController>();
    mix->hub = hub;
    hub->mixController = mix;

    const std::string file = eng::Paths::Asset("sounds/clips.json");
    // Without it every sound request is dropped; the reader has said why.
    nlohmann::json table = nlohmann::json::object();
    eng::ReadJsonFile(file, table, "clip table");
    auto clips = std::make_shared<AudioClipMixer>();
    if (table.is_object() && !table.empty()) {
        clips->FromJson(table, file);
        mix->LoadFades(table.contains("musicFade") ? table["musicFade"] : nlohmann::json(), file);
        hub->LoadSceneMusic(table, file);
    }
    hub->clipMixer = clips;

    root->SetActive(true);
    auto& mixer = e.GetModule<eng::AudioMixer>();
    if (auto levels = table.find("mixer");
        table.is_object() && levels != table.end() && levels->is_object())
        for (auto& [param, value] : levels->items()) {
            if (!value.is_number())
                eng::LogWarningF("{}: mixer level '{}' isn't a number", file, param);
            else
                mixer.SetFloat(param, value.get<float>());
        }
    return hub;
}

}  // namespace Lyren
