// The cage that holds a screen's creature, hanging from the top of the screen on its chain. Its
// back is the object's own picture; the front bars are drawn in front of the creature.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/audio/AudioClip.h"

namespace eng {
class SpriteRenderer;
}  // namespace eng

namespace Lyren {

class Cage : public eng::Component {
  public:
    eng::SpriteRenderer* chain = nullptr;  // drawn tiled: its height is the chain shown
    eng::SpriteRenderer* fgRenderer = nullptr;
    eng::ClipPtr a_rattle;  // the bars shaken as the creature bursts out

    // Plays the rattle on the application hub's effects source.
    void Rattle();

    // `localPos`: the cage's place relative to its screen's origin, in world units. The chain
    // then reaches from the cage to the screen's top edge.
    void SetupScreen(eng::Vec2 localPos);
    float chainLength() const;
};

}  // namespace Lyren
