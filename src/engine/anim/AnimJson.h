// Small readers for the animation assets: each checks one field's type and, when it is wrong,
// names it in `error` ("states[2].speed: not a number") so the loader can report the file and
// field without exceptions.
#pragma once

#include <any>
#include <nlohmann/json.hpp>
#include <string>

namespace eng::anim_json {

inline std::string Path(const std::string& prefix, const char* key) {
    return prefix.empty() ? std::string(key) : prefix + "." + key;
}

inline bool Field(std::string& error, const std::string& field, const std::string& problem) {
    error = field + ": " + problem;
    return false;
}

inline bool Number(const nlohmann::json& j, const char* key, float& out, std::string& error,
                   const std::string& prefix = {}) {
    if (!j.contains(key)) return Field(error, Path(prefix, key), "missing");
    if (!j[key].is_number()) return Field(error, Path(prefix, key), "not a number");
    out = j[key].get<float>();
    return true;
}

inline bool OptNumber(const nlohmann::json& j, const char* key, float& out, std::string& error,
                      const std::string& prefix = {}) {
    return !j.contains(key) || Number(j, key, out, error, prefix);
}

inline bool OptBool(const nlohmann::json& j, const char* key, bool& out, std::string& error,
                    const std::string& prefix = {}) {
    if (!j.contains(key)) return true;
    if (!j[key].is_boolean()) return Field(error, Path(prefix, key), "not true or false");
    out = j[key].get<bool>();
    return true;
}

inline bool OptString(const nlohmann::json& j, const char* key, std::string& out,
                      std::string& error, const std::string& prefix = {}) {
    if (!j.contains(key)) return true;
    if (!j[key].is_string()) return Field(error, Path(prefix, key), "not a text");
    out = j[key].get<std::string>();
    return true;
}

// Required and not empty.
inline bool String(const nlohmann::json& j, const char* key, std::string& out, std::string& error,
                   const std::string& prefix = {}) {
    if (!j.contains(key)) return Field(error, Path(prefix, key), "missing");
    if (!OptString(j, key, out, error, prefix)) return false;
    if (out.empty()) return Field(error, Path(prefix, key), "empty");
    return true;
}

// The argument of a call by name: a number (as float), a text, or nothing.
inline bool OptArg(const nlohmann::json& j, const char* key, std::any& out, std::string& error,
                   const std::string& prefix = {}) {
    if (!j.contains(key) || j[key].is_null()) return true;
    if (j[key].is_number()) {
        out = j[key].get<float>();
    } else if (j[key].is_string()) {
        out = j[key].get<std::string>();
    } else {
        return Field(error, Path(prefix, key), "not a number or a text");
    }
    return true;
}

// Reads and parses `path`; `error` says why when it can't.
bool ReadFile(const std::string& path, nlohmann::json& out, std::string& error);

// The file's name without folders and extensions: "ui/intro.clip.json" gives "intro".
std::string NameOf(const std::string& path);

}  // namespace eng::anim_json
