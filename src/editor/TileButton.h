// A button that shows a tile's picture (the drawer's brushes and environments).
#pragma once

#include "engine/Component.h"
#include "engine/render/Sprite.h"

namespace eng {
class Button;
class TileBase;
}  // namespace eng

namespace Lyren {

// The picture a tile shows on its own: a rule tile's default sprite, a plain tile's sprite.
eng::SpritePtr TileSprite(const eng::TileBase* tile);

class TileButton : public eng::Component {
  public:
    eng::TileBase* tile = nullptr;
    eng::Button* button = nullptr;

    void SetTileButton(eng::TileBase* t);
    void Start() override { SetTileButton(tile); }
};

}  // namespace Lyren
