#include "frame/hub/GameSystem.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "frame/Pointer.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/ItemAnnouncer.h"
#include "frame/hub/SceneLoadAd.h"
#include "items/records/ShopItem.h"
#include "sound/Volumes.h"
#include "tweens/SceneSwitcher.h"
#include "world/records/DataLibrary.h"

namespace Lyren {

GameSystem* GameSystem::system = nullptr;
World* GameSystem::currentWorld = nullptr;
float GameSystem::pxScale = 0.01f;
float GameSystem::timeAtLastSave = 0;

eng::Vec2 GameSystem::mouseWorldPos() {
    return PointerWorldPosition();
}

float GameSystem::pointerScaleX() {
    return PointerScaleX(eng::Camera::main());
}

float GameSystem::pointerScaleY() {
    return PointerScaleY(eng::Camera::main());
}

bool GameSystem::isEditor() {
    if (!system || !eng::Engine::HasCurrent()) return false;
    return eng::Engine::Current().activeScene() == system->editorScene.scenePath;
}

void GameSystem::Awake() {
    // A hub arriving with a later scene leaves the first one alone.
    if (system && system != this) {
        duplicate_ = true;
        engine().Destroy(object->root());
        return;
    }
    engine().DontDestroyOnLoad(object);
    engine().sceneLoaded.AddListener(this, [this](const std::string&) { OnSceneLoaded(); });
    system = this;
    SetHubLibrary(library);
    InventoryData::itemAdded.AddListener(this,
                                         [](const ShopItem& item) { CollectItem(item, false); });

    Load();
    saveData.UpdateDeerToCreatures();
    saveData.ReportOddCreatureRecords();
    ReportUnknownItems();
    Save();

    if (!saveData.playedTutorial && sendNewPlayerToTutorial) {
        eng::LogInfo("loading tutorialScene");
        LoadTutorialScene(true);
    }
    if (sound) {
        clipMixer = sound->clipMixer.get();
        musicSourceA = sound->musicSourceA;
        musicSourceB = sound->musicSourceB;
        SFXSource = sound->SFXSource;
        UISource = sound->UISource;
        mixController = sound->mixController;
        if (!a_newItem) a_newItem = sound->Clip("new_item");
    }
    currentMusicSource = musicSourceA;
    currentWorld = &saveData.world;

    eng::Application::vSyncCount = 1;
    eng::Application::targetFrameRate = Volumes::FrameRate();
    Volumes::Apply(engine());

    eng::Application::allowPortrait = true;
    eng::Application::allowPortraitUpsideDown = true;
    eng::Application::allowLandscapeLeft = false;
    eng::Application::allowLandscapeRight = false;
    eng::Application::autoRotate = true;
    // itemCollected is a member event, ready from construction.
}

void GameSystem::Start() {
    if (duplicate_) return;
    if (!switcher) return;
    switcher->FinishedOut.AddListener(this, [this] { LoadScene(); });
    switcher->soundRequested.AddListener(this, [this](const eng::ClipPtr& c) { PlayClip(c); });
    switcher->ListenForSceneLoads();
}

void GameSystem::Update() {
    if (duplicate_) return;
    // In a scene with the in-game menu the back key is the menu's.
    const bool menuTakesBack = GameEngine::e && GameEngine::e->ui;
    if (eng::Application::isDesktop && !menuTakesBack &&
        engine().input.GetKeyDown(eng::Key::Escape))
        engine().Quit();
    if (sound)
        currentMusicSource = sound->currentMusicSource;  // the sound hub flips it on music changes
    if (eng::Camera* c = eng::Camera::main()) {
        eng::Vec3 p = c->object->position();
        object->SetPosition({p.x, p.y, 0});
    }
}

void GameSystem::OnApplicationQuit() {
    if (duplicate_) return;
    eng::Analytics::CustomEvent("Session Ended", {{"time", engine().time.time}});
}

void GameSystem::OnDestroy() {
    if (duplicate_) return;
    InventoryData::itemAdded.RemoveListener(this);
    engine().sceneLoaded.RemoveListener(this);
    if (switcher) {
        switcher->FinishedOut.RemoveListener(this);
        switcher->soundRequested.RemoveListener(this);
    }
    if (system == this) {
        system = nullptr;
        SetHubLibrary(nullptr);
    }
}

void GameSystem::OnSceneLoaded() {
    if (sceneLoadAd && sceneLoadAd->IsWaitingForSceneLoadAd()) sceneLoadAd->ShowInterstitial();
}

void GameSystem::CollectItem(const ShopItem& item, bool forceNotification) {
    if (!system) return;
    bool first = system->saveData.inventory.CountCollected(item.GUID) == 1;
    if ((first || forceNotification) && GameEngine::e) {
        system->PlayClip(system->a_newItem);
        if (GameEngine::e->itemAnnouncer) GameEngine::e->itemAnnouncer->AnnounceNewItem(item);
    }
    system->itemCollected.Invoke(item);
}

void GameSystem::ReportUnknownItems() const {
    if (!library) return;
    for (const auto& [guid, q] : saveData.inventory.inventory) {
        bool known = std::any_of(library->items.begin(), library->items.end(),
                                 [&](const ShopItem& i) { return i.GUID == guid; });
        // Kept as it is: a later version of the game, or a repaired asset, may know it again.
        if (!known)
            eng::LogWarningF(
                "The saved inventory holds {} of an item the game doesn't know ({}); kept",
                q.count(), guid);
    }
}

std::string GameSystem::ItemGUIDByName(const std::string& itemName) {
    if (!system || !system->library) return {};
    return system->library->ItemGUIDByName(itemName);
}

void GameSystem::LoadGameScene() {
    if (saveData.allWorldData.empty() || saveData.finishedCurrentWorld) {
        LoadWorldSelect();
        return;
    }
    currentWorld = &saveData.world;
    PrepareSceneLoad(gameScene);
}

void GameSystem::LoadTutorialScene(bool firstTime) {
    if (firstTime) {
        nextScene = tutorialScene.scenePath;
        engine().LoadScene(nextScene);
    } else {
        PrepareSceneLoad(tutorialScene);
    }
}

void GameSystem::PrepareSceneLoad(const std::string& scene) {
    nextScene = scene;
    if (!switcher) {
        // No transition component in this set-up: load straight away.
        LoadScene();
        return;
    }
    if (engine().activeScene() == titleScene.scenePath)
        switcher->OutAscend();
    else
        switcher->OutDescend();
}

void GameSystem::LoadScene() {
    engine().LoadScene(nextScene);
}

bool GameSystem::OnMessage(std::string_view m, const std::any&) {
    if (m == "LoadTitleScene")
        LoadTitleScene();
    else if (m == "LoadWorldSelect")
        LoadWorldSelect();
    else if (m == "LoadSettings")
        LoadSettings();
    else if (m == "LoadAboutScene")
        LoadAboutScene();
    else if (m == "LoadEditorScene")
        LoadEditorScene();
    else if (m == "LoadGameScene")
        LoadGameScene();
    else if (m == "LoadScene")
        LoadScene();
    else
        return false;
    return true;
}

}  // namespace Lyren
