#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/render/Palette.h"

namespace eng {

bool Material::HasProperty(const std::string& p) const {
    return colors_.count(p) || floats_.count(p) || textures_.count(p);
}

Rgba Material::GetColor(const std::string& p, Rgba fallback) const {
    auto it = colors_.find(p);
    return it == colors_.end() ? fallback : it->second;
}

float Material::GetFloat(const std::string& p, float fallback) const {
    auto it = floats_.find(p);
    return it == floats_.end() ? fallback : it->second;
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& p) const {
    auto it = textures_.find(p);
    return it == textures_.end() ? nullptr : it->second;
}

std::shared_ptr<Material> Material::FromJson(const nlohmann::json& j, const std::string& file,
                                             const Palette* palette) {
    if (!palette) palette = &Palette::Shared();
    if (!j.is_object()) {
        LogErrorF("The material '{}' is not a JSON object", file);
        return nullptr;
    }
    auto m = std::make_shared<Material>(j.value("name", file));
    std::string kind = j.value("kind", "sprite");
    if (kind == "palette") {
        m->kind = Kind::Palette;
    } else if (kind != "sprite") {
        LogWarningF("The material '{}' has an unknown kind '{}'; drawing it plainly", file, kind);
    }
    auto colour = [&](const nlohmann::json& v, Rgba& out) {
        return v.is_string() && ParseColour(v.get<std::string>(), out, palette);
    };
    if (j.contains("keys")) {
        for (const auto& k : j["keys"]) {
            Rgba c;
            if (!colour(k, c)) {
                LogErrorF("The material '{}' has an unreadable palette key {}", file, k.dump());
                c = Rgba::clear();  // keeps the later keys at their indices
            }
            m->paletteKeys.push_back(c);
        }
    }
    if (j.contains("colors") && j["colors"].is_object()) {
        for (const auto& [prop, v] : j["colors"].items()) {
            Rgba c;
            if (colour(v, c))
                m->SetColor(prop, c);
            else
                LogErrorF("The material '{}' has an unreadable colour '{}'", file, prop);
        }
    }
    if (j.contains("floats") && j["floats"].is_object()) {
        for (const auto& [prop, v] : j["floats"].items()) {
            if (v.is_number())
                m->SetFloat(prop, v.get<float>());
            else
                LogErrorF("The material '{}' has a float '{}' that is not a number", file, prop);
        }
    }
    return m;
}

std::shared_ptr<Material> Material::Load(const std::string& path) {
    nlohmann::json j;
    if (!ReadJsonFile(path, j, "material", JsonTop::Any)) return nullptr;
    return FromJson(j, path);
}

}  // namespace eng
