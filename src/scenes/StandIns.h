// Components of the stand-in scenes: a drifting orb and a marker that follows the pointer
// capture's events. They give every scene something alive until its real content exists.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/render/Sprite.h"

namespace eng {
class SpriteRenderer;
}

namespace Lyren {

class InputCapture;

class Drifter : public eng::Component {
  public:
    eng::Vec2 centre;
    float radiusX = 0.5f, radiusY = 0.8f, speedX = 0.7f, speedY = 1.1f, frameSeconds = 0.25f;
    std::vector<eng::SpritePtr> frames;
    eng::SpriteRenderer* view = nullptr;
    void Update() override;

  private:
    float t_ = 0;
};

class PointerMarker : public eng::Component {
  public:
    InputCapture* capture = nullptr;
    void Start() override;
    void OnDestroy() override;

  private:
    void Show(const char* what, eng::Vec2 p);
    eng::Vec2 lastLogged_;
};

}  // namespace Lyren
