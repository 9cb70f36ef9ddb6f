// A picture hint that fades in once the frame clock has passed `startTimer` and fades out when
// cleared; it shows once.
#pragma once

#include "engine/Component.h"
#include "tweens/SimpleAnimation.h"

namespace eng {
class SpriteRenderer;
}

namespace Lyren {

class OldTutorial : public eng::Component {
  public:
    float startTimer = 3;
    SimpleAnimation fade;
    eng::SpriteRenderer* renderer = nullptr;
    bool started = false;
    bool finished = false;

    void ClearTutorial();

    void Start() override;
    void Update() override;
    bool OnMessage(std::string_view method, const std::any& arg) override;
};

}  // namespace Lyren
