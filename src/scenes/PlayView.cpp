/*
 * Builds the parts that play scenes have in common and links them together. BuildPlayView comes
 * first: it fills the hub's camera and input links, and the camera it returns is what
 * BuildScrollerScreens takes. The wind is also made before the scroller's screens, since each
 * writer is handed it.
 */
#include "scenes/PlayView.h"

#include "archer/Wind.h"
#include "engine/Camera.h"
#include "engine/Object.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/tilemap/Tilemap.h"
#include "frame/InputCapture.h"
#include "frame/camera/GameCamera.h"
#include "frame/hub/GameEngine.h"
#include "scenes/Content.h"
#include "sheets/AnimationEffectPool.h"
#include "tweens/GlobalAnimator.h"
#include "world/ScreenScroller.h"
#include "world/TerrainContent.h"
#include "world/records/Block.h"

namespace Lyren::Scenes {

PlayView BuildPlayView(eng::Engine& e, eng::Rgba clear) {
    PlayView v;
    v.cam = BuildMainCamera(e, clear);
    v.camObj = v.cam->object;
    v.gameCam = v.camObj->AddComponent<GameCamera>();

    eng::Object* hubObj = e.CreateObject("GameEngine");
    v.hub = hubObj->AddComponent<GameEngine>();
    v.hub->cam = v.cam;
    v.hub->gameCam = v.gameCam;

    // The capture rides with the camera, so it covers the view on every screen.
    eng::Object* area = e.CreateObject("Pointer Capture", v.camObj);
    // The position is relative to the camera, so the camera's own z is taken off: with the camera
    // at -10 this is -5 + 10 = 5, which puts the capture at -5 in the world.
    area->localPosition = {0, 0, kCaptureZ - v.camObj->localPosition.z};
    auto* box = area->AddComponent<eng::BoxCollider2D>();
    box->size = GameEngine::camSize();
    box->isTrigger = true;
    v.capture = area->AddComponent<InputCapture>();
    v.hub->input = v.capture;
    return v;
}

void BuildAnimators(eng::Engine& e) {
    e.CreateObject("Global Animator")->AddComponent<GlobalAnimator>();
    e.CreateObject("Animation Effects")->AddComponent<Vanta::AnimationEffectPool>();
}

Wind* BuildWind(eng::Engine& e) {
    // Switched off while made, so it wakes as the scene's one wind.
    eng::Object* windObj = e.CreateObject("Wind");
    windObj->SetActive(false);
    auto* wind = windObj->AddComponent<Wind>();
    // Must be set before the object is switched on, since waking is when it counts.
    wind->singleton = true;
    windObj->SetActive(true);
    return wind;
}

// The scroller's baseMapOffset must be set beforehand, as the map node is placed from it once. The
// writers share the one map and are appended to `screens`, so a second call would add to the first
// one's; 5 writers are named "ScreenWriter 0" to "ScreenWriter 4".
void BuildScrollerScreens(eng::Engine& e, ScreenScroller& scroller, const Environment* env,
                          GameCamera* gameCam, Wind* wind, int writers) {
    eng::Object* mapNode = e.CreateObject("Map Node", scroller.object);
    mapNode->localPosition = {scroller.baseMapOffset.x, scroller.baseMapOffset.y, 0};
    eng::Tilemap* map = TerrainContent::BuildMap(e, mapNode);
    // One block in from the node: the node's place is the corner of the margin ring.
    map->object->localPosition = {Block::size, Block::size, 0};
    scroller.map = map;
    scroller.mapNode = mapNode;
    scroller.environment = env;
    scroller.gameCamera = gameCam;
    for (int i = 0; i < writers; ++i)
        scroller.screens.push_back(TerrainContent::BuildScreenWriter(
            e, map->object, map, env, wind, "ScreenWriter " + std::to_string(i)));
}

}  // namespace Lyren::Scenes
