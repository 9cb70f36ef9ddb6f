// A generated tower as a world the game plays and the world files hold: bottom screen first,
// entered on its bottom row and left through the top of its top screen, with the ring between
// two screens opened where a jump carries from one into the next.
#pragma once

#include "archer/ArcherProps.h"
#include "generation/worlds/GenSettings.h"
#include "generation/worlds/WorldGen.h"
#include "world/records/ScriptableWorld.h"

namespace Lyren {

struct GeneratedWorld {
    // The name and GUID follow from the seed, so the same seed writes the same file.
    static ScriptableWorld FromTower(const WorldGen& gen, int seed, Environment::kind environment);
    // The same for the tower's screens `top` … `bottom` alone (top screen first, the very top one
    // never): the bottom one entered on its bottom row, the top one left through its top.
    static ScriptableWorld FromScreens(const WorldGen& gen, int top, int bottom, int seed,
                                       Environment::kind environment);
    // `screens` screens from `seed`. The tower is made one screen taller and its top screen left
    // out: the jump that climbs into it is the way out of the world's top.
    static ScriptableWorld Make(int seed, int screens, Environment::kind environment,
                                const ArcherProps& props, const GenSettings& settings);
};

}  // namespace Lyren
