// A trinket lying on a screen, to be picked up. Stand-in until items are built: it counts its
// enabling steps so the placement can be followed.
#pragma once

#include "engine/Component.h"

namespace Lyren {

class Item : public eng::Component {
  public:
    int enables = 0;
    // The enabling step run before the trinket is put down.
    void Prepare() { ++enables; }
};

}  // namespace Lyren
