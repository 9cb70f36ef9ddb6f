// The in-game menu: opened from its corner button or the back key over the frozen game, it
// shows the trinkets and feathers carried and the attempt's statistics, and offers the inventory
// and the ways out — back to the title, the world selection or the editor, or abandoning the
// climb. While it is open it is a menu of the scene hub, so game time stands still.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"
#include "frame/hub/SceneReference.h"
#include "tweens/SimpleAnimation.h"

namespace eng {
class CanvasGroup;
class TextLabel;
class UIImage;
}  // namespace eng

namespace Lyren {

class InventoryMenu;

class GameUI : public eng::Component {
  public:
    eng::Object* menu = nullptr;
    eng::CanvasGroup* menuCanvasGroup = nullptr;
    eng::Object* menuCanvas = nullptr;  // on while the menu is shown or fading
    SimpleAnimation menuAnimation;
    eng::Object* menuButton = nullptr;  // hidden while the menu is open
    SceneReference titleScene, editorScene, worldScene, gameScene;
    eng::TextLabel* trinketCount = nullptr;
    std::vector<eng::UIImage*> feathers;
    InventoryMenu* inventory = nullptr;
    eng::Key backKey = eng::Key::Escape;
    float fadeSeconds = 0.1f;

    bool isOpen() const { return open_; }

    void OpenMenu();
    void CloseMenu();
    void UpdateMenuContents();
    void UpdateFeathers();
    void OpenInventory();
    void LoadTitle();
    void LoadMainGame();
    void LoadEditor();
    void LoadWorldSelect();
    void AbandonTower();

    void Awake() override;
    void Start() override;
    void Update() override;
    bool OnMessage(std::string_view method, const std::any& arg) override;

  private:
    void Fade(float from, float to);
    void FinishClosingMenu(SimpleAnimation& a);
    bool open_ = false;
};

// Fades the menu button while the archer is near it, so it doesn't hide the climb.
class MenuButton : public eng::Component {
  public:
    float distanceThreshold = 0.4f;
    std::vector<eng::UIImage*> images;
    float fadedOpacity = 0.2f;
    float fadeSeconds = 0.2f;
    // Where the button is in the world: the canvas is drawn over the view, so the place is
    // taken from the camera and the button's offset from the view's centre.
    eng::Vec2 viewOffset;

    float opacity() const { return animation_.value; }

    void Awake() override;
    void Update() override;

  private:
    SimpleAnimation animation_;
    bool shouldFade_ = false;
    bool prevShouldFade_ = false;
};

}  // namespace Lyren
