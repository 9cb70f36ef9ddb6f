// Reading the sheet library's JSON files field by field, so that a malformed file is reported
// with the exact field at fault ("groups[1].layers[0].hitboxes[3].box.w: expected a number").
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/Math.h"

namespace Vanta::json {

using Json = nlohmann::ordered_json;

struct FieldError : std::runtime_error {
    std::string field;
    FieldError(std::string field_, const std::string& what)
        : std::runtime_error(what), field(std::move(field_)) {}
};

std::string Join(const std::string& path, const std::string& key);
std::string Join(const std::string& path, size_t index);

const Json& Need(const Json& j, const std::string& path, const char* key);
const Json* Maybe(const Json& j, const char* key);  // null when absent
const Json& NeedArray(const Json& j, const std::string& path);
const Json& NeedObject(const Json& j, const std::string& path);
float Float(const Json& j, const std::string& path);
int Int(const Json& j, const std::string& path);
bool Bool(const Json& j, const std::string& path);
std::string String(const Json& j, const std::string& path);
eng::Vec2 Vector(const Json& j, const std::string& path);  // [x, y] or {"x", "y"}
eng::Rgba Colour(const Json& j, const std::string& path);  // "#rrggbb[aa]" or [r, g, b, a]

// Optional members with defaults.
float FloatOr(const Json& j, const std::string& path, const char* key, float def);
int IntOr(const Json& j, const std::string& path, const char* key, int def);
bool BoolOr(const Json& j, const std::string& path, const char* key, bool def);

}  // namespace Vanta::json
