// A bubble that floats near a character and fades in as the archer comes close: invisible from
// one unit away, fully drawn from half a unit or nearer (the opacity is left unclamped, so it
// goes above 1 closer still). Its controller has a bool "Showing" and a trigger "Shake".
// `shakeTrigger` and `showBool` let an animation ask for one shake or one show on the next frame.
#pragma once

#include "engine/Component.h"

namespace eng {
class Animator;
class Object;
class SpriteRenderer;
}  // namespace eng

namespace Lyren {

class SpeechBubble : public eng::Component {
  public:
    bool forceShow = false;  // always fully opaque
    eng::SpriteRenderer* renderer = nullptr;
    eng::Animator* animator = nullptr;  // this object's animator when left empty
    bool shakeTrigger = false;
    bool showBool = false;
    // Whom the bubble fades towards: set by the scene, or else the object tagged "Player".
    eng::Object* archer = nullptr;

    void Show();
    void Hide();
    void Shake();

    // The opacity at distance `d` from the archer.
    static float OpacityAt(float d) { return 2 * (1 - d); }

    void Awake() override;
    void Start() override;
    void Update() override;
    bool OnMessage(std::string_view method, const std::any& arg) override;
};

}  // namespace Lyren
