// The little arrow that tells the reader a line is complete and a tap goes on. Its controller
// has a bool "Show"; the bobbing is content: a clip of the shown state steps the property
// "arrow.frame" through `frames`, which this component puts on `image`.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/render/Sprite.h"

namespace eng {
class Animator;
class UIImage;
}  // namespace eng

namespace Lyren {

class ContinueArrow : public eng::Component {
  public:
    static constexpr const char* kFrameProperty = "arrow.frame";

    eng::Animator* animator = nullptr;  // this object's animator when left empty
    eng::UIImage* image = nullptr;      // this object's image when left empty
    std::vector<eng::SpritePtr> frames;

    void Show();
    void Hide();

    void Awake() override;
    bool OnMessage(std::string_view method, const std::any& arg) override;

  private:
    void ShowFrame(float f);
};

}  // namespace Lyren
