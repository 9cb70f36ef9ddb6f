// The aiming marker: shows where the press began while a press is held, fading as the pull grows.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {
class SpriteRenderer;
}

namespace Lyren {

class InputCapture;

class Guide : public eng::Component {
  public:
    bool dragging = false;
    eng::Vec2 pointerDownPosition;
    eng::SpriteRenderer* downGraphic = nullptr;
    eng::SpriteRenderer* dragGraphic = nullptr;
    eng::Object* wrapper = nullptr;  // shown exactly while dragging

    // The marker's opacity at no pull, and what a full pull takes off it
    // (assets/archer/guide.json).
    float baseAlpha = 0.3f;
    float pullAlpha = 0.3f;

    void PointerDown(eng::Vec2 position);
    void PointerDrag(eng::Vec2 position);
    void PointerUp(eng::Vec2 position);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    InputCapture* capture_ = nullptr;
};

// An empty component the pointer's drag sprite carries.
class DraggyPointer : public eng::Component {};

}  // namespace Lyren
