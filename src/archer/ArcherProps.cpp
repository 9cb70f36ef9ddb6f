#include "archer/ArcherProps.h"

#include <nlohmann/json.hpp>

#include "archer/ArcherContent.h"
#include "engine/Log.h"

namespace Lyren {

ArcherProps ArcherProps::FromJson(const nlohmann::json& j, const std::string& file) {
    ArcherProps p;
    if (!j.is_object()) {
        eng::LogErrorF("{}: not an object; the archer keeps its default speeds and material", file);
        return p;
    }
    if (j.contains("material")) {
        const nlohmann::json& m = j["material"];
        p.material.friction = ArcherContent::Number(m, "friction", p.material.friction, file);
        p.material.bounciness = ArcherContent::Number(m, "bounciness", p.material.bounciness, file);
    }
    float lo = ArcherContent::Number(j, "minSpeed", p.minSpeed, file);
    float hi = ArcherContent::Number(j, "maxSpeed", p.maxSpeed, file);
    if (lo < 0 || hi < lo) {
        eng::LogErrorF("{}: speeds {} … {} are impossible; keeping {} … {}", file, lo, hi,
                       p.minSpeed, p.maxSpeed);
    } else {
        p.minSpeed = lo;
        p.maxSpeed = hi;
    }
    return p;
}

ArcherProps ArcherProps::Load(const std::string& path) {
    nlohmann::json j;
    if (!ArcherContent::ReadJson(path, j)) return {};
    return FromJson(j, path);
}

}  // namespace Lyren
