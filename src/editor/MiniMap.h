// A small column of marks beside the editor's toolbar, one per screen of the world being edited
// and one for the new screen above it, the active one lit.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/render/Sprite.h"

namespace eng {
class UIImage;
}

namespace Lyren {

class ScreenScroller;

class MiniMapNode : public eng::Component {
  public:
    eng::UIImage* renderer = nullptr;
    eng::SpritePtr selected, deselected;

    void Show(bool isSelected);
};

class MiniMap : public eng::Component {
  public:
    ScreenScroller* scroller = nullptr;
    eng::ObjectTemplate node;  // builds the node for the index it is given through `building`
    std::vector<MiniMapNode*> nodes;
    int building = 0;
    int maxNodes = 12;

    // Screens shown: the world's and the new one above, at most `maxNodes`.
    int Count() const;
    void Update() override;
};

}  // namespace Lyren
