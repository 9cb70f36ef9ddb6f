#include "sheets/JsonFields.h"

#include <fmt/format.h>

#include <climits>
#include <cstdint>

namespace Vanta::json {

std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}
std::string Join(const std::string& path, size_t index) {
    return fmt::format("{}[{}]", path, index);
}

const Json& Need(const Json& j, const std::string& path, const char* key) {
    NeedObject(j, path);
    auto it = j.find(key);
    if (it == j.end()) throw FieldError(Join(path, key), "missing");
    return *it;
}

const Json* Maybe(const Json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

const Json& NeedArray(const Json& j, const std::string& path) {
    if (!j.is_array()) throw FieldError(path, "expected an array");
    return j;
}

const Json& NeedObject(const Json& j, const std::string& path) {
    if (!j.is_object()) throw FieldError(path.empty() ? "(top level)" : path, "expected an object");
    return j;
}

float Float(const Json& j, const std::string& path) {
    if (!j.is_number()) throw FieldError(path, "expected a number");
    return j.get<float>();
}

int Int(const Json& j, const std::string& path) {
    if (!j.is_number_integer()) throw FieldError(path, "expected a whole number");
    // Past an int the number would wrap round to another one.
    const bool fits = j.is_number_unsigned()
                          ? j.get<std::uint64_t>() <= std::uint64_t(INT_MAX)
                          : j.get<std::int64_t>() >= INT_MIN && j.get<std::int64_t>() <= INT_MAX;
    if (!fits) throw FieldError(path, "a whole number out of range");
    return j.get<int>();
}

bool Bool(const Json& j, const std::string& path) {
    if (!j.is_boolean()) throw FieldError(path, "expected true or false");
    return j.get<bool>();
}

std::string String(const Json& j, const std::string& path) {
    if (!j.is_string()) throw FieldError(path, "expected a string");
    return j.get<std::string>();
}

eng::Vec2 Vector(const Json& j, const std::string& path) {
    if (j.is_array() && j.size() == 2)
        return {Float(j[0], Join(path, 0)), Float(j[1], Join(path, 1))};
    if (j.is_object())
        return {Float(Need(j, path, "x"), Join(path, "x")),
                Float(Need(j, path, "y"), Join(path, "y"))};
    throw FieldError(path, "expected [x, y] or {\"x\", \"y\"}");
}

eng::Rgba Colour(const Json& j, const std::string& path) {
    eng::Rgba c;
    if (j.is_string()) {
        if (eng::Rgba::FromHex(j.get<std::string>().c_str(), c)) return c;
        throw FieldError(path, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        c.r = Float(j[0], Join(path, 0));
        c.g = Float(j[1], Join(path, 1));
        c.b = Float(j[2], Join(path, 2));
        c.a = j.size() == 4 ? Float(j[3], Join(path, 3)) : 1.f;
        return c;
    }
    throw FieldError(path, "expected a colour \"#rrggbb\" or [r, g, b, a]");
}

float FloatOr(const Json& j, const std::string& path, const char* key, float def) {
    const Json* v = Maybe(j, key);
    return v ? Float(*v, Join(path, key)) : def;
}
int IntOr(const Json& j, const std::string& path, const char* key, int def) {
    const Json* v = Maybe(j, key);
    return v ? Int(*v, Join(path, key)) : def;
}
bool BoolOr(const Json& j, const std::string& path, const char* key, bool def) {
    const Json* v = Maybe(j, key);
    return v ? Bool(*v, Join(path, key)) : def;
}

}  // namespace Vanta::json
