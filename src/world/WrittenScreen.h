// What a screen that has just become the archer's offers the characters that live on it: the
// places of its caged creatures, read from the saved progress, and the writer that holds it (for
// a trinket's standing place and the writer's position). The scroller announces it each time the
// active screen changes; the characters themselves are placed by code above the world, which
// the world doesn't know.
#pragma once

#include <vector>

#include "engine/Math.h"

namespace Lyren {

class ScreenWriter;
struct DeerSaveData;

struct WrittenScreen {
    // One creature record of this screen, with where its cage and the creature go.
    struct CreatureSpot {
        DeerSaveData* record = nullptr;
        eng::Vec3 cage;          // world position of the cage, and of the eagle perched on it
        eng::Vec2 cageInScreen;  // the cage's place within its screen: the chain reaches the top
        eng::Vec3 creature;      // world position of the creature
    };

    const ScreenWriter* writer = nullptr;
    int levelIndex = 0;
    // The place above the top screen, where the victory waits and no merchant shows.
    bool aboveTop = false;
    // In the saved list's order; none when the saved progress is another world's.
    std::vector<CreatureSpot> creatures;
};

}  // namespace Lyren
