#include "menus/Links.h"

#include <nlohmann/json.hpp>

#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Services.h"

namespace Lyren::Links {

namespace {
constexpr const char* kFile = "links.json";

const nlohmann::json& Table() {
    static const nlohmann::json j = [] {
        nlohmann::json parsed = nlohmann::json::object();
        if (!eng::ReadJsonAsset(kFile, parsed, "outside pages") || !parsed.is_object())
            parsed = nlohmann::json::object();
        return parsed;
    }();
    return j;
}
}  // namespace

std::string Address(const std::string& name) {
    const nlohmann::json& pages = Table().value("pages", nlohmann::json::object());
    auto it = pages.find(name);
    if (it == pages.end() || !it->is_string()) {
        eng::LogErrorF("{}: pages.{}: no address", kFile, name);
        return {};
    }
    return it->get<std::string>();
}

bool Open(const std::string& name) {
    const std::string url = Address(name);
    return !url.empty() && eng::Application::OpenURL(url);
}

}  // namespace Lyren::Links
