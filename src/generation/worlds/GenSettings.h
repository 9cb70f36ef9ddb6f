// How a generated tower is carved: read from assets/generation/worlds.json. Changing a value
// changes every world a seed gives, so the stored worlds of the tests change with it.
#pragma once

#include <string>

#include "engine/Math.h"

namespace Lyren {

struct GenSettings {
    // A screen's chain starts on this block of the top screen.
    eng::Vec2i startBlock{6, 10};
    // Landings left of this column come in leftwards, the others rightwards.
    int leftwardBelowColumn = 6;
    // The highest a jump's arc may reach above a screen's bottom, and the gentlest landing's
    // vertical speed (negative: downwards).
    float highestApex = 3.12f;
    float gentlestLanding = -0.1f;
    // Half the width of the corridor carved along a jump, and the physics steps it follows.
    float whisker = 0.2f;
    int carveSteps = 60;
    // Jumps a screen may hold after its first before the chain gives up on it.
    int jumpsPerScreen = 11;
    // Times a jump is drawn again when the archer couldn't stand where it starts.
    int launchRedraws = 16;
    // Each screen is climbed the way the archer jumps, with the screens above it up to this many
    // in all, and carved again from the next draws while that climb fails, at most this many
    // times in all (1: carved once and never climbed).
    int checkedScreens = 10;
    int carveAttempts = 6;
    // When a screen fails every attempt, the screen above is carved again, at most this many
    // times in a tower.
    int stepsBack = 40;

    // What can't be read is logged with the file's name and keeps its default.
    static GenSettings Load(const std::string& path = "generation/worlds.json");
};

}  // namespace Lyren
