#include "sheets/SheetSprites.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/render/Sprite.h"

namespace Vanta {

bool AttachSprites(Sheet& sheet, const std::string& imagePath,
                   const std::vector<eng::Rect2>& rects) {
    std::shared_ptr<eng::Texture> texture = eng::Texture::Load(imagePath);
    if (!texture) {
        eng::LogErrorF("Sheet {}: meta.image: {} could not be read", sheet.name, imagePath);
        return false;
    }
    texture->name = sheet.name;
    std::vector<std::shared_ptr<const eng::Sprite>> sprites;
    for (size_t i = 0; i < rects.size(); ++i) {
        const eng::Rect2& r = rects[i];
        bool whole = r.x == std::floor(r.x) && r.y == std::floor(r.y) &&
                     r.width == std::floor(r.width) && r.height == std::floor(r.height);
        if (!whole || r.x < 0 || r.y < 0 || r.xMax() > float(texture->width()) ||
            r.yMax() > float(texture->height())) {
            eng::LogErrorF(
                "Sheet {}: frames[{}].frame: ({}, {}, {}, {}) is not a whole-pixel "
                "rectangle inside the {} × {} image",
                sheet.name, i, r.x, r.y, r.width, r.height, texture->width(), texture->height());
            return false;
        }
        const SpriteMetrics& m = sheet.frames[i];
        eng::Vec2 pivot{m.pivot.x / r.width, m.pivot.y / r.height};
        auto s = eng::Sprite::Create(
            texture, eng::PixelRect{int(r.x), int(r.y), int(r.width), int(r.height)}, pivot,
            m.pixelsPerUnit);
        s->name = sheet.name + " " + std::to_string(i);
        sprites.push_back(std::move(s));
    }
    sheet.spriteList = std::move(sprites);
    return true;
}

}  // namespace Vanta
