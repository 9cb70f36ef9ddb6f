#include "engine/render/SpriteRenderer.h"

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
    return worldFromLocal().Bounds(sprite->localBounds());
}

void SpriteRenderer::Paint(const RenderView& view) {
    if (!sprite || !sprite->valid() || color.a <= 0) return;
    PaletteSwap swap = PaletteSwap::FromMaterial(material.get());
    view.painter.DrawSprite(*sprite, view.pictureFromWorld * worldFromLocal(), color, &swap);
}

}  // namespace eng
