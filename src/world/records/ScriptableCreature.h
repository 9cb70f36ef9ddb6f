// A kind of caged creature. Saved creature records refer to it by `guid` only.
#pragma once

#include <string>

namespace Lyren {

struct ScriptableCreature {
    // The asset's own name (its file name); the game's messages use this one.
    std::string name;
    std::string creatureName;
    std::string guid;
};

}  // namespace Lyren
