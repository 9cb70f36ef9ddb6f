// The scene hub of a play scene (game, tutorial, editor): links the scene's objects and keeps
// the list of open menus, which freezes game time while it isn't empty.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {
class Camera;
class Collider;
class Object;
}  // namespace eng

namespace Lyren {

class GameCamera;
class Archer;
class Creature;
class Cage;
class Eagle;
class Item;
class Merchant;
class InputCapture;
class ScreenScroller;
class Inventory;
class Notification;
class ItemAnnouncer;
class SequencePlayer;
class GameUI;
class FeatherPower;

class GameEngine : public eng::Component {
  public:
    static GameEngine* e;

    eng::Camera* cam = nullptr;
    GameCamera* gameCam = nullptr;
    Archer* archer = nullptr;
    Creature* stag = nullptr;
    Cage* cage = nullptr;
    Eagle* eagle = nullptr;
    Item* trinket = nullptr;
    Merchant* merchant = nullptr;
    SequencePlayer* sequencePlayer = nullptr;
    InputCapture* input = nullptr;
    Inventory* inventory = nullptr;
    Notification* notification = nullptr;
    // Shows a new item on the two above; the hub can't call them itself.
    ItemAnnouncer* itemAnnouncer = nullptr;
    // The in-game menu (which takes the back key) and the feather power, where the scene has them.
    GameUI* ui = nullptr;
    FeatherPower* featherPower = nullptr;
    std::vector<eng::Object*> menus;
    ScreenScroller* scroller = nullptr;
    // Scene objects of the linked characters (the hub can't see their types from here).
    eng::Object* archerObject = nullptr;
    eng::Object* stagObject = nullptr;
    eng::Object* cageObject = nullptr;

    bool isInMenu() const { return !menus.empty(); }
    void AddMenu(eng::Object* g);
    void RemoveMenu(eng::Object* g);
    void ReviewTimeScale();
    void PrepareForSceneChange();
    void UnloadObjects();

    static bool IsArcher(const eng::Collider* collider);
    static eng::Camera* camera() { return e ? e->cam : nullptr; }
    static GameCamera* gameCamera() { return e ? e->gameCam : nullptr; }
    static eng::Vec2 camSize() { return eng::Vec2(180, 320) / 100.f; }
    static eng::Rect2 camRect();
    static float pointerScaleX();
    static float pointerScaleY();
    static bool IsInCameraBounds(eng::Vec2 pos) { return camRect().Contains(pos); }

    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void OnDestroy() override;
};

}  // namespace Lyren
