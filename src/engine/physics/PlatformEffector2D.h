// One-way platforms: the colliders on its object marked `usedByEffector` stop bodies only
// when they arrive within `surfaceArc` of the platform's up direction; others pass through
// (from below, with the default arc) until they are clear of it.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Layers.h"

class b2Contact;

namespace eng {

class PlatformEffector2D : public Component {
  public:
    bool useOneWay = true;
    float surfaceArc = 180;      // degrees, centred on the platform's up
    float rotationalOffset = 0;  // degrees, turns that up counter-clockwise
    uint32_t colliderMask = Layers::All;

    // For the physics module, when a contact begins.
    static bool ShouldPass(const b2Contact& c);
};

}  // namespace eng
