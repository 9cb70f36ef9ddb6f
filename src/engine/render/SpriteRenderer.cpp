#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/render/Painter.h"

namespace eng {

Matrix2x3 SpriteRenderer::worldFromLocal() const {
    return Matrix2x3::OfObject(*object) *
           Matrix2x3::Scale({flipX ? -1.f : 1.f, flipY ? -1.f : 1.f});
}

Rect2 SpriteRenderer::bounds() const {
    if (!sprite) {
        Vec3 p = object->position();
        return {p.x, p.y, 0, 0};
    }
    if (drawMode == DrawMode::Tiled)
        return worldFromLocal().Bounds(
            {-sprite->pivot.x * size.x, -sprite->pivot.y * size.y, size.x, size.y});
    return worldFromLocal().Bounds(sprite->localBounds());
}

void SpriteRenderer::Paint(const RenderView& view) {
    if (!sprite || !sprite->valid() || color.a <= 0) return;
    PaletteSwap swap = PaletteSwap::FromMaterial(material.get());
    const Matrix2x3 m = view.pictureFromWorld * worldFromLocal();
    if (drawMode == DrawMode::Simple) {
        view.painter.DrawSprite(*sprite, m, color, &swap);
        return;
    }
    // Whole pixels of the sprite's rectangle; tiles run from the area's bottom left.
    const float ppu = sprite->pixelsPerUnit;
    const int wPx = int(std::lround(size.x * ppu)), hPx = int(std::lround(size.y * ppu));
    const int tw = sprite->rect.width, th = sprite->rect.height;
    if (wPx <= 0 || hPx <= 0 || tw <= 0 || th <= 0) return;
    const Vec2 origin{-sprite->pivot.x * size.x, -sprite->pivot.y * size.y};
    for (int y = 0; y < hPx; y += th) {
        const int h = std::min(th, hPx - y);
        for (int x = 0; x < wPx; x += tw) {
            const int w = std::min(tw, wPx - x);
            // A cut tile keeps the sprite's bottom-left part: the texture counts rows from the
            // top, so a shorter tile starts lower in the rectangle.
            Sprite tile = *sprite;
            tile.rect = {sprite->rect.x, sprite->rect.y + (th - h), w, h};
            tile.pivot = {0, 0};
            tile.border = {};
            const Vec2 at = origin + Vec2(float(x), float(y)) / ppu;
            view.painter.DrawSprite(tile, m * Matrix2x3::Translate(at), color, &swap);
        }
    }
}

}  // namespace eng
