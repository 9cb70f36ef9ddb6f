// Reading a JSON file of content or settings. Every reader of the game goes through here, so a
// missing or damaged file is always reported the same way: by its file name and what it was meant
// to be, and the caller goes on with what it had.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>

namespace eng {

enum class JsonTop { Any, Object };

// False (logged) when `path` can't be read, isn't valid JSON, or doesn't hold an object at the top
// when one is wanted; `out` is then left as it was.
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string_view what,
                  JsonTop top = JsonTop::Object);

// The same for a file under the content folder, named relative to it ("ui/library.json").
bool ReadJsonAsset(std::string_view relativePath, nlohmann::json& out, std::string_view what,
                   JsonTop top = JsonTop::Object);

// `j[key]` when `j` is an object holding a value of the fallback's kind under `key`; otherwise
// `fallback`. A value of another kind is logged as a fault of `file`, so a mistyped field of
// authored content costs that field, never the game.
template <class T>
T ValueOr(const nlohmann::json& j, const char* key, T fallback, std::string_view file);

// As above with a text fallback, which gives a std::string.
inline std::string ValueOr(const nlohmann::json& j, const char* key, const char* fallback,
                           std::string_view file) {
    return ValueOr<std::string>(j, key, std::string(fallback), file);
}

void LogWrongKind(std::string_view file, const char* key, const nlohmann::json& found);

template <class T>
T ValueOr(const nlohmann::json& j, const char* key, T fallback, std::string_view file) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if constexpr (std::is_same_v<T, nlohmann::json>) {
        if (it->type() == fallback.type()) return *it;
    } else {
        try {
            // A bool only from a bool, a number only from a number, a text only from a text.
            const bool kindFits = std::is_same_v<T, bool>          ? it->is_boolean()
                                  : std::is_arithmetic_v<T>        ? it->is_number()
                                  : std::is_same_v<T, std::string> ? it->is_string()
                                                                   : true;
            if (kindFits) return it->template get<T>();
        } catch (const nlohmann::json::exception&) {
        }
    }
    LogWrongKind(file, key, *it);
    return fallback;
}

}  // namespace eng
