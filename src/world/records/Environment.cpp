#include "world/records/Environment.h"

#include <array>

namespace Lyren {

namespace {
constexpr std::array<std::string_view, Environment::kindCount> kNames = {
    "Autumn", "Forest", "Tundra", "Desert", "Marsh"};
}

std::string_view Environment::KindName(kind k) {
    int i = int(k);
    return i >= 0 && i < kindCount ? kNames[i] : std::string_view("Unknown");
}

std::optional<Environment::kind> Environment::KindFromName(std::string_view name) {
    for (int i = 0; i < kindCount; ++i)
        if (kNames[i] == name) return kind(i);
    return std::nullopt;
}

}  // namespace Lyren
