// The cage that holds a screen's creature, hanging from the top of the screen on a chain.
// Stand-in until cages are built: it keeps the chain's length.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "world/records/Block.h"
#include "world/records/Screen.h"

namespace Lyren {

class Cage : public eng::Component {
  public:
    float chainLength = 0;

    // `posInScreen`: the cage's place within its screen; the chain reaches the interior's top.
    void SetupScreen(eng::Vec2 posInScreen) {
        chainLength = float(Screen::h) * Block::size - posInScreen.y;
        if (chainLength < 0) chainLength = 0;
    }
};

}  // namespace Lyren
