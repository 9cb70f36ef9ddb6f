// Keyframed curves with tangents (cubic Hermite between keys), clamped outside the keys.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace eng {

struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

class Curve {
  public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> k) : keys(std::move(k)) {}
    static Curve Linear(float t0, float v0, float t1, float v1);
    static Curve EaseInOut(float t0, float v0, float t1, float v1);
    static Curve Constant(float v) { return Curve({{0, v, 0, 0}}); }

    float Evaluate(float t) const;
    float duration() const { return keys.empty() ? 0 : keys.back().time; }

    // {"keys": [[time, value, inTangent, outTangent], ...]} or [[time, value], ...] (flat
    // tangents).
    static bool FromJson(const nlohmann::json& j, Curve& out, std::string& error);

    std::vector<Keyframe> keys;
};

}  // namespace eng
