// What a scripted run leaves behind: one JSON object describing where the game ended up.
#pragma once

#include <nlohmann/json.hpp>

namespace eng {
class Engine;
}

namespace Lyren {

nlohmann::json BuildRunReport(const eng::Engine& e, int frames);

}  // namespace Lyren
