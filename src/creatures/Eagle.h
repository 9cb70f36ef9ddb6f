// The eagle that guards a caged creature. Stand-in until eagles are built.
#pragma once

#include "engine/Component.h"

namespace Lyren {

class Eagle : public eng::Component {
  public:
    bool hit = false;
    int resets = 0;

    // While struck, the eagle is left where it is.
    bool beingHit() const { return hit; }
    void Reset() {
        hit = false;
        ++resets;
    }
};

}  // namespace Lyren
