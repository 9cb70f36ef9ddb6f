#include "engine/JsonFile.h"

#include "engine/Log.h"
#include "engine/Paths.h"

namespace eng {

bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string_view what,
                  JsonTop top) {
    std::string text;
    if (!Paths::ReadFile(path, text)) {
        LogErrorF("Couldn't read the {} '{}'", what, path);
        return false;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        LogErrorF("The {} '{}' is not valid JSON: {}", what, path, e.what());
        return false;
    }
    if (top == JsonTop::Object && !j.is_object()) {
        LogErrorF("The {} '{}' does not hold a JSON object", what, path);
        return false;
    }
    out = std::move(j);
    return true;
}

bool ReadJsonAsset(std::string_view relativePath, nlohmann::json& out, std::string_view what,
                   JsonTop top) {
    return ReadJsonFile(Paths::Asset(std::string(relativePath)), out, what, top);
}

void LogWrongKind(std::string_view file, const char* key, const nlohmann::json& found) {
    LogErrorF("{}: '{}' holds {} of the wrong kind; it is left out", file, key, found.type_name());
}

}  // namespace eng
