#include "engine/anim/AnimJson.h"

#include <filesystem>

#include "engine/Paths.h"

namespace eng::anim_json {

bool ReadFile(const std::string& path, nlohmann::json& out, std::string& error) {
    std::string text;
    if (!Paths::ReadFile(path, text)) {
        error = "couldn't be read";
        return false;
    }
    out = nlohmann::json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    return true;
}

std::string NameOf(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    size_t dot = name.find('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace eng::anim_json
