#include "engine/anim/AnimatorController.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/anim/AnimJson.h"

namespace eng {

using anim_json::Field;
using json = nlohmann::json;

int AnimatorController::FindState(std::string_view state) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return int(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view parameter) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameter) return int(i);
    return -1;
}

namespace {

bool ReadParameter(const json& p, const std::string& at, AnimParameter& out, std::string& error) {
    using T = AnimParameter::Type;
    if (!p.is_object()) return Field(error, at, "not an object");
    if (!anim_json::String(p, "name", out.name, error, at)) return false;
    std::string type;
    if (!anim_json::String(p, "type", type, error, at)) return false;
    if (type == "float")
        out.type = T::Float;
    else if (type == "int")
        out.type = T::Int;
    else if (type == "bool")
        out.type = T::Bool;
    else if (type == "trigger")
        out.type = T::Trigger;
    else
        return Field(error, at + ".type", "'" + type + "' is not float, int, bool or trigger");
    if (!p.contains("default")) return true;
    const json& d = p["default"];
    if (out.type == T::Bool || out.type == T::Trigger) {
        if (!d.is_boolean()) return Field(error, at + ".default", "not true or false");
        out.defaultValue = d.get<bool>() ? 1.f : 0.f;
    } else {
        if (!d.is_number()) return Field(error, at + ".default", "not a number");
        out.defaultValue = out.type == T::Int ? float(d.get<int>()) : d.get<float>();
    }
    return true;
}

bool ReadState(const json& s, const std::string& at, const std::string& baseDir, AnimState& out,
               std::string& error) {
    if (!s.is_object()) return Field(error, at, "not an object");
    if (!anim_json::String(s, "name", out.name, error, at)) return false;
    if (!anim_json::OptNumber(s, "speed", out.speed, error, at)) return false;
    if (!s.contains("clip") || s["clip"].is_null()) return true;
    const json& c = s["clip"];
    if (c.is_string()) {
        std::string file = c.get<std::string>();
        std::string path =
            baseDir.empty() ? file : (std::filesystem::path(baseDir) / file).string();
        std::string clipError;
        auto clip = AnimClip::Load(path, clipError);
        if (!clip) return Field(error, at + ".clip", "'" + path + "' " + clipError);
        out.clip = std::move(clip);
        return true;
    }
    if (!c.is_object()) return Field(error, at + ".clip", "not a file name or a clip");
    auto clip = std::make_shared<AnimClip>();
    clip->name = out.name;
    std::string clipError;
    if (!AnimClip::FromJson(c, *clip, clipError)) {
        error = at + ".clip." + clipError;
        return false;
    }
    out.clip = std::move(clip);
    return true;
}

bool ReadCondition(const json& c, const std::string& at, const AnimatorController& ctl,
                   AnimCondition& out, std::string& error) {
    using M = AnimCondition::Mode;
    using T = AnimParameter::Type;
    if (!c.is_object()) return Field(error, at, "not an object");
    std::string param;
    if (!anim_json::String(c, "param", param, error, at)) return false;
    out.parameter = ctl.FindParameter(param);
    if (out.parameter < 0) return Field(error, at + ".param", "no parameter '" + param + "'");
    T type = ctl.parameters[size_t(out.parameter)].type;
    std::string mode;
    if (!anim_json::OptString(c, "mode", mode, error, at)) return false;
    if (mode.empty()) {
        if (type != T::Bool && type != T::Trigger)
            return Field(error, at + ".mode", "missing (needed for a number)");
        mode = "if";
    }
    bool ok = false;
    if (mode == "if")
        out.mode = M::If, ok = type == T::Bool || type == T::Trigger;
    else if (mode == "ifNot")
        out.mode = M::IfNot, ok = type == T::Bool;
    else if (mode == "greater")
        out.mode = M::Greater, ok = type == T::Int || type == T::Float;
    else if (mode == "less")
        out.mode = M::Less, ok = type == T::Int || type == T::Float;
    else if (mode == "equals")
        out.mode = M::Equals, ok = type == T::Int;
    else if (mode == "notEqual")
        out.mode = M::NotEqual, ok = type == T::Int;
    else
        return Field(error, at + ".mode", "'" + mode + "' is not a condition mode");
    if (!ok)
        return Field(error, at + ".mode", "'" + mode + "' doesn't fit parameter '" + param + "'");
    if (type == T::Int || type == T::Float)
        return anim_json::Number(c, "value", out.threshold, error, at);
    return true;
}

bool ReadTransition(const json& t, const std::string& at, const AnimatorController& ctl,
                    AnimTransition& out, std::string& error) {
    if (!t.is_object()) return Field(error, at, "not an object");
    std::string from, to;
    if (!anim_json::String(t, "from", from, error, at)) return false;
    if (!anim_json::String(t, "to", to, error, at)) return false;
    out.from = from == "*" ? AnimTransition::kAnyState : ctl.FindState(from);
    if (from != "*" && out.from < 0) return Field(error, at + ".from", "no state '" + from + "'");
    out.to = ctl.FindState(to);
    if (out.to < 0) return Field(error, at + ".to", "no state '" + to + "'");
    if (t.contains("exitTime")) {
        out.hasExitTime = true;
        if (!anim_json::Number(t, "exitTime", out.exitTime, error, at)) return false;
    }
    if (!anim_json::OptBool(t, "canTransitionToSelf", out.canTransitionToSelf, error, at))
        return false;
    if (t.contains("conditions")) {
        const json& cs = t["conditions"];
        if (!cs.is_array()) return Field(error, at + ".conditions", "not a list");
        for (size_t i = 0; i < cs.size(); ++i) {
            AnimCondition c;
            if (!ReadCondition(cs[i], at + ".conditions[" + std::to_string(i) + "]", ctl, c, error))
                return false;
            out.conditions.push_back(c);
        }
    }
    // Without either it would be taken again every frame.
    if (out.conditions.empty() && !out.hasExitTime)
        return Field(error, at, "needs a condition or an exit time");
    return true;
}

template <class T, class Read>
bool ReadList(const json& j, const char* key, std::vector<T>& out, std::string& error, Read read) {
    if (!j.contains(key)) return true;
    const json& list = j[key];
    if (!list.is_array()) return Field(error, key, "not a list");
    for (size_t i = 0; i < list.size(); ++i) {
        T item;
        if (!read(list[i], std::string(key) + "[" + std::to_string(i) + "]", item)) return false;
        out.push_back(std::move(item));
    }
    return true;
}

}  // namespace

bool AnimatorController::FromJson(const json& j, AnimatorController& out, std::string& error,
                                  const std::string& baseDir) {
    if (!j.is_object()) return Field(error, "(top)", "not an object");
    AnimatorController ctl;
    ctl.name = out.name;
    bool ok = ReadList(j, "parameters", ctl.parameters, error,
                       [&](const json& p, const std::string& at, AnimParameter& x) {
                           if (!ReadParameter(p, at, x, error)) return false;
                           if (ctl.FindParameter(x.name) >= 0)
                               return Field(error, at + ".name", "'" + x.name + "' appears twice");
                           return true;
                       }) &&
              ReadList(j, "states", ctl.states, error,
                       [&](const json& s, const std::string& at, AnimState& x) {
                           if (!ReadState(s, at, baseDir, x, error)) return false;
                           if (ctl.FindState(x.name) >= 0)
                               return Field(error, at + ".name", "'" + x.name + "' appears twice");
                           return true;
                       });
    if (!ok) return false;
    if (ctl.states.empty()) return Field(error, "states", "missing or empty");
    std::string def;
    if (!anim_json::OptString(j, "default", def, error)) return false;
    if (!def.empty()) {
        ctl.defaultState = ctl.FindState(def);
        if (ctl.defaultState < 0) return Field(error, "default", "no state '" + def + "'");
    }
    if (!ReadList(j, "transitions", ctl.transitions, error,
                  [&](const json& t, const std::string& at, AnimTransition& x) {
                      return ReadTransition(t, at, ctl, x, error);
                  }))
        return false;
    out = std::move(ctl);
    return true;
}

std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& path) {
    json j;
    std::string error;
    auto ctl = std::make_shared<AnimatorController>();
    ctl->name = anim_json::NameOf(path);
    if (!anim_json::ReadFile(path, j, error) ||
        !FromJson(j, *ctl, error, std::filesystem::path(path).parent_path().string())) {
        LogErrorF("Animator controller '{}' couldn't be loaded: {}", path, error);
        return nullptr;
    }
    return ctl;
}

}  // namespace eng
