// What the save keeps per world ever started: its best results and its creature placements.
// Plain records; the member names and order are those of the save file.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace Lyren {

// One creature placement.
struct DeerSaveData {
    // The number of screens for the creature waiting beyond the last screen.
    int screen = 0;
    // The block it stands on; (-1, -1) beyond the last screen.
    eng::Vec2i position;
    bool saved = false;        // freed in the current attempt
    bool savedEver = false;    // freed at least once
    float hue = 0;             // 0 … 1
    std::string creatureGUID;  // the creature kind's guid
    // Not stored as a member of its own: the save file held the guid as null, and it is saved
    // as null again for as long as it stays empty.
    bool creatureGUIDNull = false;
};

struct WorldSaveData {
    float bestTime = 0;  // 0 until first finished
    int leastJumps = 0;
    int leastFalls = 0;
    std::vector<DeerSaveData> deer;

    int deerSaved() const {
        return int(
            std::count_if(deer.begin(), deer.end(), [](const DeerSaveData& d) { return d.saved; }));
    }
    int deerSavedEver() const {
        return int(std::count_if(deer.begin(), deer.end(),
                                 [](const DeerSaveData& d) { return d.savedEver; }));
    }
};

}  // namespace Lyren
