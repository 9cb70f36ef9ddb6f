/*
 * Builds, evaluates and parses curves held as a time-ordered list of keys. Evaluate relies on that
 * order without checking it, and FromJson refuses input that breaks it.
 */
#include "engine/Curve.h"

#include <nlohmann/json.hpp>

namespace eng {

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    // Both tangents equal to the chord's slope make the cubic a straight line: (0, 1) to (2, 5)
    // gives slope 2. Equal times give 0 instead of a division by zero.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
    return Curve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

float Curve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = 1;
    while (i < keys.size() && keys[i].time < t) ++i;
    const Keyframe& a = keys[i - 1];
    const Keyframe& b = keys[i];
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    // Tangents are per unit of time while s runs from 0 to 1, hence the dt factors below.
    // EaseInOut(0, 0, 1, 10) at 0.25 gives h01 = 0.15625, so 1.5625.
    float s = (t - a.time) / dt, s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

bool Curve::FromJson(const nlohmann::json& j, Curve& out, std::string& error) {
    const nlohmann::json* arr = &j;
    if (j.is_object()) {
        if (!j.contains("keys")) {
            error = "keys";
            return false;
        }
        arr = &j["keys"];
    }
    if (!arr->is_array() || arr->empty()) {
        error = "keys";
        return false;
    }
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < arr->size(); ++i) {
        const auto& k = (*arr)[i];
        if (!k.is_array() || (k.size() != 2 && k.size() != 4)) {
            error = "keys[" + std::to_string(i) + "]";
            return false;
        }
        for (auto& n : k)
            if (!n.is_number()) {
                error = "keys[" + std::to_string(i) + "]";
                return false;
            }
        Keyframe f{k[0].get<float>(), k[1].get<float>(), 0, 0};
        if (k.size() == 4) {
            f.inTangent = k[2].get<float>();
            f.outTangent = k[3].get<float>();
        }
        // Equal times pass and make a jump.
        if (!keys.empty() && f.time < keys.back().time) {
            error = "keys[" + std::to_string(i) + "] time goes backwards";
            return false;
        }
        keys.push_back(f);
    }
    // Assigned only after every key has passed, so a failure leaves out untouched.
    out.keys = std::move(keys);
    return true;
}

}  // namespace eng
