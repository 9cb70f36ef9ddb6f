// An image that fades in as a drawer opens and out as it closes: it follows the drawer's place
// between its two ends.
#pragma once

#include "engine/Component.h"

namespace eng {
class UIImage;
}

namespace Lyren {

class Drawer;

class DrawBackground : public eng::Component {
  public:
    Drawer* drawer = nullptr;
    eng::UIImage* image = nullptr;

    void Update() override;
};

}  // namespace Lyren
