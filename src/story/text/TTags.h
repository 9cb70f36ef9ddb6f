// The few text tags the game builds its strings from, so shop lines, item descriptions and
// dialogue agree on what "normal", "body", "header" and "item" look like.
#pragma once

#include <string>

namespace Lyren {

class TTags {
  public:
    static inline const std::string normalColour = "<color=\"white\">";
    static inline const std::string bodySize = "<size=16>";
    static inline const std::string headerSize = "<size=32>";
    // A light gold that marks item names.
    static const std::string& itemColour() {
        static const std::string tag = "<color=#e8c170>";
        return tag;
    }
    static std::string SetSize(int size) { return "<size=" + std::to_string(size) + ">"; }
};

}  // namespace Lyren
