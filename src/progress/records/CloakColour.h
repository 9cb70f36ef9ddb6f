// The cloak's dye as the save keeps it. The dye handler's `Colour` is this enumeration; it lives
// here so the saved record doesn't depend on the scene component.
#pragma once

#include <cstdint>

namespace Lyren {

enum class CloakColour : int32_t {
    red = 0,
    blue = 1,
    green = 2,
    yellow = 3,
    purple = 4,
    white = 5,
    black = 6
};

}  // namespace Lyren
