// The application hub: one instance, created with the first scene and kept across scene loads.
// Owns the saved progress, the scene references, the sound sources, the data library and the
// scene-transition link, and routes every scene change.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "frame/DisplaySetting.h"
#include "frame/PictureSize.h"
#include "frame/hub/SceneReference.h"
#include "progress/records/SaveData.h"
#include "sound/SoundHub.h"

namespace eng {
class AudioSource;
class AudioClip;
}  // namespace eng

namespace Lyren {

class DataLibrary;
class SceneSwitcher;
class Ads;
class SceneLoadAd;
class World;
struct ShopItem;

class GameSystem : public eng::Component {
  public:
    using DisplaySetting = Lyren::DisplaySetting;

    static GameSystem* system;

    SceneReference gameScene, worldSelect, editorScene, settingsScene, aboutScene, tutorialScene,
        titleScene;
    std::string nextScene;
    const AudioClipMixer* clipMixer = nullptr;
    SoundHub* sound = nullptr;  // the four sources, the clip table and the music changes
    eng::AudioSource* currentMusicSource = nullptr;
    eng::AudioSource* musicSourceA = nullptr;
    eng::AudioSource* musicSourceB = nullptr;
    eng::AudioSource* SFXSource = nullptr;
    eng::AudioSource* UISource = nullptr;
    DataLibrary* library = nullptr;
    SaveData saveData;
    static World* currentWorld;
    static float pxScale;
    static float timeAtLastSave;
    // A normal start sends a player who never played the tutorial there; a scene asked for by
    // name on the command line opens instead.
    static inline bool sendNewPlayerToTutorial = true;
    SceneSwitcher* switcher = nullptr;
    AudioMixController* mixController = nullptr;
    Ads* ads = nullptr;
    // The same component as `ads`, as far as the hub itself calls it after a scene load.
    SceneLoadAd* sceneLoadAd = nullptr;
    eng::Event<const ShopItem&> itemCollected;
    eng::ClipPtr a_newItem;

    // Static properties.
    static eng::Vec2 mouseWorldPos();
    static eng::Vec2 res() { return {float(kPictureWidth), float(kPictureHeight)}; }
    static eng::Vec2 camSize() { return ViewSize(); }
    static float pointerScaleX();
    static float pointerScaleY();
    static bool isEditor();

    // Scene flow.
    void LoadTitleScene() { PrepareSceneLoad(titleScene); }
    void LoadWorldSelect() { PrepareSceneLoad(worldSelect); }
    void LoadSettings() { PrepareSceneLoad(settingsScene); }
    void LoadAboutScene() { PrepareSceneLoad(aboutScene); }
    void LoadEditorScene() { PrepareSceneLoad(editorScene); }
    void LoadGameScene();
    void LoadTutorialScene(bool firstTime);
    void PrepareSceneLoad(const std::string& scene);
    void LoadScene();

    // Sound: the hub forwards to its sound component.
    void PlayClip(const eng::ClipPtr& clip) {
        if (sound) sound->PlayClip(clip);
    }
    void PlayClip(const eng::ClipPtr& clip, eng::AudioSource* source) {
        if (sound) sound->PlayClip(clip, source);
    }
    void PlayClip(const eng::ClipPtr& clip, eng::AudioSource* source, bool loop, bool oneshot,
                  bool stopOthers, float volume) {
        if (sound) sound->PlayClip(clip, source, loop, oneshot, stopOthers, volume);
    }
    void PlayMusic(const eng::ClipPtr& clip, bool loop, float transition) {
        if (sound) sound->PlayMusic(clip, loop, transition);
    }
    static const ClipMeta* GetClipMeta(const eng::ClipPtr& clip) {
        return system && system->sound ? system->sound->GetClipMeta(clip) : nullptr;
    }
    static eng::AudioSource* GetSourceFromCategory(ClipMeta::ClipCategory c) {
        return system && system->sound ? system->sound->GetSourceFromCategory(c) : nullptr;
    }

    // A first gain ever of the item, or any gain when forced, is announced to the player (in a
    // play scene); itemCollected is raised in every case.
    static void CollectItem(const ShopItem& item, bool forceNotification);
    static std::string ItemGUIDByName(const std::string& itemName);

    // Saved progress (the file itself is the progress subsystem's).
    static void Save();
    static void Load();
    static void SaveLoad(bool save);
    static std::string GetSavePath();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
    bool OnMessage(std::string_view method, const std::any& arg) override;

  private:
    // Shows the interstitial owed for leaving a finished world, once one is ready.
    void OnSceneLoaded();
    // Logs the saved items the library doesn't list.
    void ReportUnknownItems() const;
    bool duplicate_ = false;
};

}  // namespace Lyren
