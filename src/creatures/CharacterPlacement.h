// Puts a play scene's characters on the screen the archer has just reached: the caged creature
// with its cage and eagle, the merchant and the trinket. The scene has one of each, linked in
// the scene hub; they are switched on and moved, never made. It listens to the scroller's
// announcement of each new active screen, so the world below knows nothing of them.
#pragma once

#include "engine/Component.h"

namespace Lyren {

class ScreenScroller;
struct WrittenScreen;

class CharacterPlacement : public eng::Component {
  public:
    // Places the characters on each screen `scroller` announces, from now on.
    void Listen(ScreenScroller& scroller);

    // The creature first, then the merchant, then the trinket: the trinket's place is drawn at
    // random, after whatever the others drew.
    void LoadObjects(const WrittenScreen& screen);
    // Each creature record of the screen, in list order, moves the cage there; an unrescued one
    // also the eagle (unless it is being hit) and the creature. The last record decides.
    void SpawnCreature(const WrittenScreen& screen);
    // The merchant waits where the archer's planned path ends, when it wants to appear.
    void SpawnMerchant(const WrittenScreen& screen);
    // A trinket on a standing place of the screen, when one is due and the archer has jumped.
    void SpawnTrinket(const WrittenScreen& screen);

    void OnDestroy() override;

  private:
    ScreenScroller* scroller_ = nullptr;
};

}  // namespace Lyren
