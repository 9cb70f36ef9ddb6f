// A tower of screens generated from a seed: every screen starts as solid ground and a chain of
// jumps, each an exact arc the archer flies at full speed, is carved through them from the top
// down (GenScreen). Run by the authoring tools, never during play.
#pragma once

#include <cstdint>
#include <vector>

#include "archer/ArcherProps.h"
#include "generation/worlds/GenScreen.h"
#include "generation/worlds/GenSettings.h"
#include "world/records/Environment.h"

namespace Lyren::climb {
struct Grid;
}

namespace Lyren {

class WorldGen {
  public:
    int seed = 0;
    // Seeded draws made so far; every draw is the hash of the seed and this count.
    static int64_t seedValue;
    // The generator being run: its seed, props and settings are what the draws and jumps read.
    static WorldGen* staticWorld;
    std::vector<GenScreen> screens;  // top screen first
    int screenWidth = Screen::w, screenHeight = Screen::h;
    ArcherProps archerProps;
    GenSettings settings;
    // The look the screens are climbed in while they are carved.
    Environment::kind environment = Environment::kind::Forest;

    // The draws start over from none, so a seed always gives the same tower. Below the top one,
    // each screen is kept only once the archer can climb it, up through the screens above it
    // (GenSettings), and carved again from the next draws until then.
    void Generate(int seed_, const ArcherProps& props_, int screenCount, int sWidth, int sHeight);

    // One seeded draw, uniform between `min` and `max` (either may be the larger).
    static float SeedValue(float min, float max);
    // The draw's fraction in [0, 1) for a seed and count: an integer hash, the same on every
    // machine and library.
    static float SeedFraction(int64_t seed, int64_t count);

  private:
    // Whether screen `index`, with those above it that the settings ask for, can be climbed from
    // its bottom row and out of the top.
    bool Climbs(int index, const climb::Grid& grid) const;
};

}  // namespace Lyren
