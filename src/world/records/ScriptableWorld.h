// A built-in world as the library lists it. Two of them are the same asset only when they hold
// the very same World object: worlds with equal contents are still different assets.
#pragma once

#include <memory>
#include <string>

#include "world/records/World.h"

namespace Lyren {

class ScriptableWorld {
  public:
    std::string GUID;
    std::shared_ptr<World> world;
    // Copied into the world when it is opened from the world selection, with GUID into id.
    int startingAltitude = 0;

    bool operator==(const ScriptableWorld& other) const { return world == other.world; }
};

}  // namespace Lyren
