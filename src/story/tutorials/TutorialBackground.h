// The story level's backdrop: rides sideways with the view and shows the picture of the page the
// follow camera is on; the first picture stands in for any page without one of its own.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/render/Sprite.h"

namespace eng {
class SpriteRenderer;
}

namespace Lyren {

class FollowCamera;

class TutorialBackground : public eng::Component {
  public:
    eng::SpriteRenderer* renderer = nullptr;
    FollowCamera* camera = nullptr;
    std::vector<eng::SpritePtr> sprites;  // one per page

    // The picture shown on page `page`.
    eng::SpritePtr SpriteForPage(int page) const;

    void LateUpdate() override;
};

}  // namespace Lyren
