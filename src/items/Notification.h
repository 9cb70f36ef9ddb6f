// The panel that announces items and rescues. While it is open it is a menu of the scene hub, so
// game time stands still. A notification asked for while one is showing waits its turn: the panel
// shows them one after the other, and game time stays held until the last is closed.
#pragma once

#include <deque>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace eng {
class Animator;
class TextLabel;
class UIImage;
}  // namespace eng

namespace Lyren {

class Notification : public eng::Component {
  public:
    // Raised when the panel closes: after the last waiting notification.
    eng::Event<> notificationComplete;
    eng::TextLabel* headerText = nullptr;
    eng::TextLabel* sublineText = nullptr;
    eng::UIImage* image = nullptr;
    eng::Object* canvas = nullptr;  // the panel's drawing surface
    // States "intro" and "deerIntro", a bool "clicked" that starts the closing animation, and a
    // call of Finish at that animation's end.
    eng::Animator* animator = nullptr;
    eng::MaterialPtr deerMaterial, defaultMaterial;

    void PlayNotification(const std::string& notification, const std::string& altText,
                          eng::SpritePtr sprite, bool deer);
    void PlayNotification(const std::string& notification, eng::SpritePtr sprite) {
        PlayNotification(notification, "", std::move(sprite), false);
    }
    // Colours the picture of the notification asked for last (the one on show, or the last one
    // waiting).
    void SetupDeerNotification(eng::Rgba col);
    // Bound to a tap on the panel.
    void OnClick();
    void Finish();

    bool isOpen() const { return open_; }
    size_t waiting() const { return queue_.size(); }

    void Start() override;
    bool OnMessage(std::string_view method, const std::any& arg) override;

  private:
    struct Pending {
        std::string header, subline;
        eng::SpritePtr sprite;
        bool deer = false;
        eng::Rgba colour = eng::Rgba::white();
    };
    void Show(const Pending& p);

    std::deque<Pending> queue_;
    bool open_ = false;
};

}  // namespace Lyren
