// The look of a world: which ground tile, grass, ivy and background it is drawn with. One asset
// per kind; the data library lists them in kind order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frame/SerializableDictionary.h"

namespace Lyren {

class Environment {
  public:
    // Stored as a 32-bit integer in worlds; the values are part of the file format.
    enum class kind : int32_t { Autumn = 0, Forest = 1, Tundra = 2, Desert = 3, Marsh = 4 };
    static constexpr int kindCount = 5;

    static std::string_view KindName(kind k);
    static std::optional<kind> KindFromName(std::string_view name);

    std::string GUID;
    // Names of the rule tile and the object templates the writer and scenery build from.
    std::string rule;
    std::string grass;
    std::string ivy;
    std::string background;
};

class EnvironmentDictionary : public SerializableDictionary<int, Environment::kind> {
  public:
    EnvironmentDictionary() = default;
};

}  // namespace Lyren
