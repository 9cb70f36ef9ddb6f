// The archer's physical settings as an authored asset: its material (which shapes every bounce)
// and its launch speeds. The world generator reads them too.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/physics/PhysicsTypes.h"

namespace Lyren {

struct ArcherProps {
    eng::PhysicsMaterial2D material;
    float maxSpeed = 5;
    float minSpeed = 1;

    // {"material": {"friction", "bounciness"}, "minSpeed", "maxSpeed"}. What can't be read is
    // logged with `nameForLog` and keeps its default; an impossible pair of speeds is refused.
    static ArcherProps FromJson(const nlohmann::json& j, const std::string& nameForLog);
    // assets/<path>; the defaults, logged, when the file is missing or malformed.
    static ArcherProps Load(const std::string& path = "archer/props.json");
};

}  // namespace Lyren
