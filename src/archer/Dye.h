// One cloak dye: the colours the cloak's palette keys are drawn in. The first five are the
// cloak's five shades, darkest first, then the trim.
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"

namespace Lyren {

struct Dye {
    std::string name;
    std::vector<eng::Rgba> colours;
};

}  // namespace Lyren
