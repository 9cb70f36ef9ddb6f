// Whether a world can be climbed the way the archer jumps: from her start (the lowest standing
// place of the bottom row) through resting places found with the jump search's launches, up and
// out of the top screen. lyren-check is this over world files.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "archer/ArcherProps.h"
#include "check/ClimbTower.h"
#include "world/records/World.h"

namespace Lyren::climb {

struct WorldCheck {
    bool climbed = false;
    Report report;
    // Per screen, the resting places found, and how the climb ended.
    std::string text;
};

WorldCheck CheckWorld(World& world, const ArcherProps& props, const Grid& grid);

// The exit statuses of lyren-check: every world climbable, one that is not, a file unreadable.
enum CheckStatus { kClimbable = 0, kNotClimbable = 1, kUnreadable = 2 };

// Checks each plain-text world file, writing what it finds to `out` and the files it can't read
// to `err`; the worst status of them all.
int CheckWorldFiles(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err);

}  // namespace Lyren::climb
