#include "engine/render/QuadRenderer.h"

#include <cmath>

#include "engine/Object.h"
#include "engine/render/Painter.h"

namespace eng {

std::shared_ptr<Texture> QuadRenderer::shownTexture() const {
    if (texture) return texture;
    return material ? material->GetTexture("_MainTex") : nullptr;
}

void QuadRenderer::Paint(const RenderView& view) {
    std::shared_ptr<Texture> t = shownTexture();
    if (!t || t->image().empty() || color.a <= 0) return;
    const Image& img = t->image();
    Matrix2x3 m = view.pictureFromWorld * Matrix2x3::OfObject(*object) *
                  Matrix2x3::Translate({-0.5f, -0.5f}) *
                  Matrix2x3::Scale({1.f / img.width(), 1.f / img.height()});
    if (t->filter == FilterMode::Point) {
        Vec2 corner = m.Apply({0, 0});
        m.tx += std::floor(corner.x + 0.5f) - corner.x;
        m.ty += std::floor(corner.y + 0.5f) - corner.y;
    }
    PaletteSwap swap = PaletteSwap::FromMaterial(material.get());
    view.painter.DrawImage(img, {0, 0, img.width(), img.height()}, m, color, t->filter, &swap);
}

}  // namespace eng
