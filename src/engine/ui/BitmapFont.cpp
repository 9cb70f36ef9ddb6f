#include "engine/ui/BitmapFont.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/ui/RichText.h"

namespace eng {

const Glyph* BitmapFont::Find(char32_t c) const {
    auto it = glyphs.find(c);
    if (it != glyphs.end()) return &it->second;
    it = glyphs.find(fallback);
    return it != glyphs.end() ? &it->second : nullptr;
}

std::shared_ptr<BitmapFont> BitmapFont::Load(const std::string& path) {
    nlohmann::json j;
    if (!ReadJsonFile(path, j, "font")) return nullptr;
    if (!j.contains("image") || !j["image"].is_string() || !j.contains("glyphs") ||
        !j["glyphs"].is_array()) {
        LogErrorF("The font '{}' is not a font description (image, glyphs)", path);
        return nullptr;
    }
    auto font = std::make_shared<BitmapFont>();
    try {
        font->size = std::max(1, j.value("size", 16));
        font->lineHeight = std::max(1, j.value("lineHeight", 8));
        font->ascent = j.value("ascent", 5);
        font->cellHeight = std::max(1, j.value("cellHeight", 7));
        std::u32string fb = DecodeUtf8(j.value("fallback", std::string("?")));
        if (!fb.empty()) font->fallback = fb[0];
    } catch (const nlohmann::json::exception& e) {
        LogErrorF("The font '{}' has a malformed setting: {}", path, e.what());
        return nullptr;
    }
    std::string imagePath =
        (std::filesystem::path(path).parent_path() / j["image"].get<std::string>()).string();
    font->texture = Texture::Load(imagePath);
    if (!font->texture) return nullptr;

    const Image& img = font->texture->image();
    for (int y = 0, found = 0; y < img.height() && !found; ++y)
        for (int x = 0; x < img.width() && !found; ++x)
            if (img.At(x, y).a == 255) {
                Pixel p = img.At(x, y);
                font->ink = {p.r / 255.f, p.g / 255.f, p.b / 255.f, 1};
                found = 1;
            }
    for (const auto& g : j["glyphs"]) {
        try {
            std::u32string ch = DecodeUtf8(g.at("char").get<std::string>());
            Glyph glyph;
            glyph.rect = {g.at("x").get<int>(), g.at("y").get<int>(), g.at("w").get<int>(),
                          font->cellHeight};
            glyph.advance = g.value("advance", glyph.rect.width + 1);
            const PixelRect& r = glyph.rect;
            if (ch.size() != 1 || r.x < 0 || r.y < 0 || r.width < 0 ||
                r.x + r.width > img.width() || r.y + r.height > img.height()) {
                LogErrorF("The font '{}' has a bad glyph {}", path, g.dump());
                continue;
            }
            font->glyphs[ch[0]] = glyph;
        } catch (const nlohmann::json::exception& e) {
            LogErrorF("The font '{}' has a malformed glyph {}: {}", path, g.dump(), e.what());
        }
    }
    return font;
}

}  // namespace eng
