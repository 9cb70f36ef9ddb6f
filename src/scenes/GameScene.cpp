#include "scenes/GameScene.h"

#include <nlohmann/json.hpp>

#include "archer/Archer.h"
#include "archer/ArcherContent.h"
#include "archer/Wind.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/tilemap/Tilemap.h"
#include "frame/Display.h"
#include "frame/InputCapture.h"
#include "frame/camera/GameCamera.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "items/InventoryMenu.h"
#include "items/ItemsContent.h"
#include "items/ShopMenu.h"
#include "menus/VictoryScreen.h"
#include "progress/WorldStats.h"
#include "scenes/Content.h"
#include "scenes/Demonstration.h"
#include "scenes/FigureContent.h"
#include "scenes/FinishContent.h"
#include "scenes/GameSceneCharacters.h"
#include "scenes/PlayView.h"
#include "scenes/SceneNames.h"
#include "scenes/Scenes.h"
#include "scenes/Shop.h"
#include "scenes/Tutorials.h"
#include "sheets/AnimationEffectPool.h"
#include "story/SequencePlayer.h"
#include "story/text/TextContent.h"
#include "tweens/GlobalAnimator.h"
#include "world/ScreenScroller.h"
#include "world/ScreenWriter.h"
#include "world/TerrainContent.h"
#include "world/records/DataLibrary.h"
#include "world/scenery/SceneryContent.h"

namespace Lyren {

namespace {
constexpr int kWriters = 5;
// In front of the archer: a press anywhere on the field reaches the capture first.
}  // namespace

bool StartWorld(const ScriptableWorld& asset) {
    GameSystem* sys = GameSystem::system;
    if (!sys || !asset.world) return false;
    World w = *asset.world;
    w.id = asset.GUID;
    w.startingAltitude = asset.startingAltitude;
    eng::LogInfoF("Starting the world '{}'", w.name);
    sys->saveData.StartNewWorld(w, sys->library);
    GameSystem::currentWorld = &sys->saveData.world;
    GameSystem::Save();
    return true;
}

bool StartFirstBuiltInWorld() {
    GameSystem* sys = GameSystem::system;
    if (!sys) return false;
    const DataLibrary* lib = sys->library;
    if (!lib || lib->worlds.empty() || !lib->worlds.front().world) {
        eng::LogError("Game: the library lists no built-in world to start");
        return false;
    }
    return StartWorld(lib->worlds.front());
}

namespace {
// A world file named on the command line, started by the first game scene.
std::optional<ScriptableWorld>& WorldToPlay() {
    static std::optional<ScriptableWorld> w;
    return w;
}
}  // namespace

void PlayWorldNext(ScriptableWorld asset) {
    WorldToPlay() = std::move(asset);
}

void EnsureStartedWorld() {
    GameSystem* sys = GameSystem::system;
    if (!sys) return;
    SaveData& s = sys->saveData;
    if (WorldToPlay()) {
        StartWorld(*WorldToPlay());
        WorldToPlay().reset();
        return;
    }
    if (!GameSystem::currentWorld) GameSystem::currentWorld = &s.world;
    const bool started =
        !s.world.id.empty() && s.allWorldData.count(s.world.id) > 0 && !s.world.screens.empty();
    if (started || GameSystem::currentWorld != &s.world) return;
    StartFirstBuiltInWorld();
}

GameSceneParts BuildGameScene(eng::Engine& e) {
    Scenes::BuildHub(e);
    EnsureStartedWorld();
    GameSystem* sys = GameSystem::system;
    const DataLibrary* lib = sys ? sys->library : nullptr;
    const World* world = GameSystem::currentWorld;
    const Environment* env = lib && world ? lib->GetEnvironment(world->environment) : nullptr;
    const CharacterLooks& looks = GetCharacterLooks();

    const Scenes::PlayView view = Scenes::BuildPlayView(e, SceneryContent::ClearColour(env));
    GameCamera* gameCam = view.gameCam;
    GameEngine* hub = view.hub;
    Scenes::BuildAnimators(e);
    Wind* wind = Scenes::BuildWind(e);

    TerrainContent::RegisterTemplates(e);
    SceneryContent::RegisterTemplates(e);
    eng::Object* scrollerObj = e.CreateObject("Screen Scroller");
    scrollerObj->SetActive(false);
    auto* scroller = scrollerObj->AddComponent<ScreenScroller>();
    Scenes::BuildScrollerScreens(e, *scroller, env, gameCam, wind, kWriters);
    // The scene's own dialogue box and sequence player, for whoever talks outside the shop.
    hub->sequencePlayer = Scenes::BuildSequencePlayer(e, BuildTextEngine(e), "Sequence Player");
    scroller->victoryScreen =
        Scenes::BuildVictoryScreen(e, scroller->map->object, hub->sequencePlayer)->object;

    eng::Object* archerObj = ArcherContent::BuildArcher(e);
    auto* archer = archerObj->GetComponent<Archer>();
    ArcherContent::BuildGuide(e);
    scroller->lyren = archer;
    hub->archer = archer;
    hub->archerObject = archerObj;
    hub->scroller = scroller;
    BuildCharacters(e, *hub, *scroller, looks);
    InventoryMenu* inventoryMenu = ItemsContent::Build(e, *hub, lib);
    // Hidden until the merchant opens it; while it is up the bag is out of the way.
    ShopMenu* shop = Scenes::BuildShop(e, lib, inventoryMenu ? inventoryMenu->bag : nullptr);
    // The merchant speaks in the shop's box; its conversation's messages reach the shop above.
    SequencePlayer* shopPlayer =
        shop
            ? Scenes::BuildSequencePlayer(e, shop->textEngine, "Shop Sequence Player", shop->object)
            : nullptr;
    hub->merchant = Scenes::BuildMerchant(e, shop, shopPlayer);
    Scenes::BuildFeatherPower(e, *hub);
    Scenes::BuildGameUI(e, *hub, inventoryMenu);
    Scenes::BuildTutorials(e, *hub, Scenes::BuildAutomation(e, *hub));
    // The statistics clock stops once this scene's scroller has finished the world. Read through
    // the scene hub, so a later scene without a scroller reads "not finished".
    WorldStats::scrollerFinished = [] {
        return GameEngine::e && GameEngine::e->scroller && GameEngine::e->scroller->IsFinished();
    };
    scrollerObj->SetActive(true);
    return {hub, scroller, archer};
}

}  // namespace Lyren
