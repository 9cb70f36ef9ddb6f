#include "engine/render/Sprite.h"

namespace eng {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, PixelRect rect, Vec2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return s;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, Vec2 pivot,
                                            float pixelsPerUnit) {
    PixelRect r{0, 0, texture ? texture->width() : 0, texture ? texture->height() : 0};
    return Create(std::move(texture), r, pivot, pixelsPerUnit);
}

bool Sprite::valid() const {
    if (!texture || rect.empty() || pixelsPerUnit <= 0) return false;
    return rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= texture->width() &&
           rect.y + rect.height <= texture->height();
}

Rect2 Sprite::localBounds() const {
    Vec2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

}  // namespace eng
