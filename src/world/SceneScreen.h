// A holder of one screen's tile map and background, for scenes that show a single screen.
#pragma once

#include "engine/Component.h"

namespace eng {
class SpriteRenderer;
class Tilemap;
}  // namespace eng

namespace Lyren {

class SceneScreen : public eng::Component {
  public:
    eng::Tilemap* tilemap = nullptr;
    eng::SpriteRenderer* background = nullptr;
};

}  // namespace Lyren
