// The game's one shared palette (assets/palette.json): named colours that sprites, tiles, the
// font and interface texts are painted with. Content refers to colours by these names.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math.h"

namespace eng {

class Palette {
  public:
    // {"colors": [["name", "#rrggbb(aa)"], ...]}. Logs and returns false on a damaged file.
    bool Load(const std::string& path);
    bool FromJson(const nlohmann::json& j, const std::string& nameForLog);

    bool Find(std::string_view name, Rgba& out) const;
    const std::vector<std::pair<std::string, Rgba>>& colors() const { return colors_; }

    // The palette of the assets folder, read on first use (empty, with a logged error, when the
    // file is missing).
    static const Palette& Shared();

  private:
    std::vector<std::pair<std::string, Rgba>> colors_;
};

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a name of `palette`. False leaves `out` alone.
bool ParseColour(std::string_view text, Rgba& out, const Palette* palette = &Palette::Shared());

}  // namespace eng
