// A second sprite that shows whatever the archer's sprite shows, where it shows it and facing
// the same way, every frame after everything has moved.
#pragma once

#include "engine/Component.h"

namespace eng {
class SpriteRenderer;
}

namespace Lyren {

class Archer;

class LyrenClone : public eng::Component {
  public:
    eng::SpriteRenderer* renderer = nullptr;  // the clone's own

    // The scene's archer (the scene hub's), or null.
    Archer* lyren() const;

    void LateUpdate() override;
};

}  // namespace Lyren
