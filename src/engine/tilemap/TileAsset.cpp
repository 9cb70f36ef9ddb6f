#include "engine/tilemap/TileAsset.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/render/Palette.h"
#include "engine/tilemap/RuleTile.h"

namespace eng {

namespace {

struct Sheet {
    std::shared_ptr<Texture> texture;
    int cellW = 16, cellH = 16;
    Vec2 pivot{0.5f, 0.5f};
    float ppu = 100;
    const std::string& file;

    SpritePtr SpriteAt(const nlohmann::json& s) const {
        PixelRect r;
        if (s.is_array() && s.size() == 2 && s[0].is_number_integer() && s[1].is_number_integer()) {
            r = {s[0].get<int>() * cellW, s[1].get<int>() * cellH, cellW, cellH};
        } else if (s.is_object() && s.contains("x") && s.contains("y") && s.contains("w") &&
                   s.contains("h") && s["x"].is_number_integer() && s["y"].is_number_integer() &&
                   s["w"].is_number_integer() && s["h"].is_number_integer()) {
            r = {s["x"].get<int>(), s["y"].get<int>(), s["w"].get<int>(), s["h"].get<int>()};
        } else {
            LogErrorF(
                "The tile '{}' names a sprite as {}; expected [column, row] or {{x, y, w, h}}",
                file, s.dump());
            return nullptr;
        }
        auto sp = Sprite::Create(texture, r, pivot, ppu);
        if (!sp->valid()) {
            LogErrorF("The tile '{}' has a sprite {} outside its sheet", file, s.dump());
            return nullptr;
        }
        return sp;
    }
};

bool ReadVec2(const nlohmann::json& j, const char* key, float& x, float& y) {
    if (!j.contains(key)) return true;
    const auto& v = j[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    x = v[0].get<float>();
    y = v[1].get<float>();
    return true;
}

}  // namespace

std::shared_ptr<TileBase> TileAssetFromJson(const nlohmann::json& j, const std::string& dir,
                                            const std::string& file) {
    if (!j.is_object() || !j.contains("sheet") || !j["sheet"].is_string()) {
        LogErrorF("The tile '{}' names no sheet", file);
        return nullptr;
    }
    Sheet sheet{nullptr, 16, 16, {0.5f, 0.5f}, 100, file};
    float cw = 16, ch = 16;
    if (!ReadVec2(j, "cell", cw, ch) || !ReadVec2(j, "pivot", sheet.pivot.x, sheet.pivot.y) ||
        cw < 1 || ch < 1) {
        LogErrorF("The tile '{}' has a malformed cell size or pivot", file);
        return nullptr;
    }
    sheet.cellW = int(cw);
    sheet.cellH = int(ch);
    if (j.contains("pixelsPerUnit")) {
        if (!j["pixelsPerUnit"].is_number() || j["pixelsPerUnit"].get<float>() <= 0) {
            LogErrorF("The tile '{}' has a bad pixelsPerUnit", file);
            return nullptr;
        }
        sheet.ppu = j["pixelsPerUnit"].get<float>();
    }
    sheet.texture =
        Texture::Load((std::filesystem::path(dir) / j["sheet"].get<std::string>()).string());
    if (!sheet.texture) return nullptr;

    Rgba colour = Rgba::white();
    if (j.contains("color") &&
        !(j["color"].is_string() && ParseColour(j["color"].get<std::string>(), colour))) {
        LogErrorF("The tile '{}' has an unreadable color", file);
        return nullptr;
    }
    TileFlags flags = j.value("lockColor", true) ? TileFlags::LockColor : TileFlags::None;
    std::string kind = j.value("kind", "tile");
    std::string name = std::filesystem::path(file).stem().string();

    if (kind == "tile") {
        auto t = std::make_shared<Tile>();
        t->name = name;
        t->color = colour;
        t->flags = flags;
        if (!j.contains("sprite") || !(t->sprite = sheet.SpriteAt(j["sprite"]))) {
            LogErrorF("The tile '{}' has no usable sprite", file);
            return nullptr;
        }
        return t;
    }
    if (kind != "rule") {
        LogErrorF("The tile '{}' is of unknown kind '{}'", file, kind);
        return nullptr;
    }
    auto t = std::make_shared<RuleTile>();
    t->name = name;
    t->color = colour;
    t->flags = flags;
    if (j.contains("default")) t->defaultSprite = sheet.SpriteAt(j["default"]);
    if (j.contains("rules") && !j["rules"].is_array()) {
        LogErrorF("The tile '{}' has rules that are not a list", file);
        return nullptr;
    }
    size_t index = 0;
    for (const auto& r : j.value("rules", nlohmann::json::array())) {
        RuleTile::Rule rule;
        std::vector<std::string> rows;
        bool ok = r.is_object() && r.contains("neighbors") && r["neighbors"].is_array() &&
                  r.contains("sprite");
        if (ok)
            for (const auto& row : r["neighbors"]) {
                ok = ok && row.is_string();
                if (ok) rows.push_back(row.get<std::string>());
            }
        if (!ok || !rule.SetPattern(rows)) {
            LogErrorF(
                "The tile '{}' has a malformed rule {} (want a sprite and three rows of '#', '.', "
                "'?')",
                file, index);
            ++index;
            continue;
        }
        rule.sprite = sheet.SpriteAt(r["sprite"]);
        if (rule.sprite) t->rules.push_back(std::move(rule));
        ++index;
    }
    return t;
}

std::shared_ptr<TileBase> LoadTileAsset(const std::string& path) {
    nlohmann::json j;
    if (!ReadJsonFile(path, j, "tile", JsonTop::Any)) return nullptr;
    return TileAssetFromJson(j, std::filesystem::path(path).parent_path().string(), path);
}

}  // namespace eng
