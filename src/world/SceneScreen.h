// A holder of one screen's tile map and background, for scenes that show a single screen. It has
// no behaviour of its own: the scenes that show one screen (the level editor's, the library's
// previews) read its two links.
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
