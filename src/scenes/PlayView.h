// The common ground of the scenes the archer plays in: the main camera with the game's camera on
// it, the scene hub, the pointer capture riding with the camera over the whole view, the tweens
// and effect puffs, and the wind.
#pragma once

#include "engine/Engine.h"

namespace eng {
class Camera;
class Object;
}  // namespace eng

namespace Lyren {
class GameCamera;
class GameEngine;
class InputCapture;
class ScreenScroller;
class Wind;
struct Environment;
}  // namespace Lyren

namespace Lyren::Scenes {

// The capture lies in front of the play field (the camera looks from -10).
inline constexpr float kCaptureZ = -5;

struct PlayView {
    eng::Camera* cam = nullptr;
    eng::Object* camObj = nullptr;
    GameCamera* gameCam = nullptr;
    GameEngine* hub = nullptr;
    InputCapture* capture = nullptr;
};

// The camera over `clear`, the hub linked to it and the capture over the whole view.
PlayView BuildPlayView(eng::Engine& e, eng::Rgba clear);

// The global animator (tweens of dialogue boxes and menus) and the pool of effect puffs the
// sheets call for.
void BuildAnimators(eng::Engine& e);

// The scene's one wind.
Wind* BuildWind(eng::Engine& e);

// The scroller's tile map under its map node, and `writers` screen writers drawing into it in
// the environment's look.
void BuildScrollerScreens(eng::Engine& e, ScreenScroller& scroller, const Environment* env,
                          GameCamera* gameCam, Wind* wind, int writers);

}  // namespace Lyren::Scenes
