// What a scripted run leaves behind: one JSON object describing where the game ended up.
#pragma once

#include <nlohmann/json.hpp>

namespace eng {
class Engine;
}

namespace Lyren {

// `autoplay` is what self-play did (AutoPlayResult::ToJson), null when the run had none.
nlohmann::json BuildRunReport(const eng::Engine& e, int frames, nlohmann::json autoplay = nullptr);

}  // namespace Lyren
