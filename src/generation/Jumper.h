// Whoever the jump search launches: where it stands, what its plans are flown with and the reach
// of its pull. The archer is one; the search sits below her, so it knows her only through this.
#pragma once

#include "engine/Curve.h"
#include "engine/Math.h"
#include "generation/Flier.h"

namespace Lyren {

struct JumpReach {
    float minSpeed = 1, maxSpeed = 5;   // launch speeds at no and full pull
    float maxPull = 1;                  // drag distance of a full pull
    const eng::Curve* curve = nullptr;  // normalised pull by normalised speed; unset, the identity
};

class Jumper {
  public:
    virtual ~Jumper() = default;
    virtual eng::Vec2 anchorPosition() const = 0;
    virtual Flier flier() const = 0;
    virtual JumpReach jumpReach() const = 0;
};

}  // namespace Lyren
