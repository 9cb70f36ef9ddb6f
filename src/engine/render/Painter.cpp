#include "engine/render/Painter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"

namespace eng {

PaletteSwap PaletteSwap::FromMaterial(const Material* m) {
    PaletteSwap s;
    if (!m || m->kind != Material::Kind::Palette) return s;
    for (size_t i = 0; i < m->paletteKeys.size(); ++i) {
        std::string prop = Material::PaletteProperty(i);
        if (!m->HasProperty(prop)) continue;
        Pixel key = Pixel::FromRgba(m->paletteKeys[i]);
        key.a = 255;
        s.entries.push_back({key, m->GetColor(prop)});
    }
    return s;
}

Painter::Painter(Image& target) : target_(target) {}

void Painter::Blend(Pixel& d, Rgba s) {
    float sa = Clamp01(s.a);
    if (sa <= 0) return;
    if (sa >= 1) {
        d = Pixel::FromRgba({s.r, s.g, s.b, 1});
        return;
    }
    float da = d.a / 255.f;
    float oa = sa + da * (1 - sa);
    float k = da * (1 - sa);
    Rgba o{(s.r * sa + d.r / 255.f * k) / oa, (s.g * sa + d.g / 255.f * k) / oa,
           (s.b * sa + d.b / 255.f * k) / oa, oa};
    d = Pixel::FromRgba(o);
}

// Visits every picture pixel whose centre maps inside [0, w) × [0, h) of the source, giving
// `shade` the pixel and the source position.
template <class Shade>
void Painter::Walk(const Matrix2x3& m, float w, float h, Shade&& shade) {
    if (target_.empty() || w <= 0 || h <= 0 || std::fabs(m.Determinant()) < 1e-9f) return;
    Rect2 box = m.Bounds({0, 0, w, h});
    int x0 = std::max(0, int(std::floor(box.xMin())));
    int y0 = std::max(0, int(std::floor(box.yMin())));
    int x1 = std::min(target_.width() - 1, int(std::ceil(box.xMax())));
    int y1 = std::min(target_.height() - 1, int(std::ceil(box.yMax())));
    if (x0 > x1 || y0 > y1) return;
    Matrix2x3 inv = m.Inverse();
    const int H = target_.height();
    for (int y = y0; y <= y1; ++y) {
        Vec2 s = inv.Apply({x0 + 0.5f, y + 0.5f});
        Pixel* row = &target_.At(0, H - 1 - y);
        for (int x = x0; x <= x1; ++x, s.x += inv.a, s.y += inv.b)
            if (s.x >= 0 && s.x < w && s.y >= 0 && s.y < h) shade(row[x], s.x, s.y);
    }
}

namespace {
Rgba Swap(Pixel p, const PaletteSwap* swap) {
    if (swap && p.a > 0)
        for (const auto& e : swap->entries)
            if (p.r == e.key.r && p.g == e.key.g && p.b == e.key.b)
                return {e.to.r, e.to.g, e.to.b, p.a / 255.f * e.to.a};
    return p.ToRgba();
}
}  // namespace

void Painter::DrawImage(const Image& img, PixelRect src, const Matrix2x3& m, Rgba tint,
                        FilterMode filter, const PaletteSwap* swap) {
    if (img.empty() || src.empty() || tint.a <= 0) return;
    if (&img == &target_) return;  // a camera can't show the picture it is drawing
    src.width = std::min(src.width, img.width() - src.x);
    src.height = std::min(src.height, img.height() - src.y);
    if (src.x < 0 || src.y < 0 || src.empty()) return;
    if (swap && swap->empty()) swap = nullptr;
    const int top = src.y + src.height - 1;  // image row of v = 0
    const bool plain = !swap && tint == Rgba::white();

    if (filter == FilterMode::Point) {
        Walk(m, float(src.width), float(src.height), [&](Pixel& d, float u, float v) {
            Pixel p = img.At(src.x + int(u), top - int(v));
            if (p.a == 0) return;
            if (plain && p.a == 255) {
                d = p;
                return;
            }
            Blend(d, Swap(p, swap) * tint);
        });
        return;
    }
    // Bilinear between texel centres, clamped at the rectangle's edges, averaged with
    // premultiplied alpha so that clear texels don't darken the edges.
    Walk(m, float(src.width), float(src.height), [&](Pixel& d, float u, float v) {
        float fu = u - 0.5f, fv = v - 0.5f;
        int iu = int(std::floor(fu)), iv = int(std::floor(fv));
        float tu = fu - iu, tv = fv - iv;
        float acc[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            int cu = std::clamp(iu + (k & 1), 0, src.width - 1);
            int cv = std::clamp(iv + (k >> 1), 0, src.height - 1);
            float wgt = ((k & 1) ? tu : 1 - tu) * ((k >> 1) ? tv : 1 - tv);
            Rgba c = Swap(img.At(src.x + cu, top - cv), swap);
            acc[0] += c.r * c.a * wgt;
            acc[1] += c.g * c.a * wgt;
            acc[2] += c.b * c.a * wgt;
            acc[3] += c.a * wgt;
        }
        if (acc[3] <= 0) return;
        Blend(d, Rgba{acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], acc[3]} * tint);
    });
}

void Painter::DrawSprite(const Sprite& s, const Matrix2x3& pictureFromLocal, Rgba tint,
                         const PaletteSwap* swap) {
    if (!s.valid()) return;
    float inv = 1.f / s.pixelsPerUnit;
    Matrix2x3 m = pictureFromLocal * Matrix2x3::Scale({inv, inv}) *
                  Matrix2x3::Translate({-s.pivot.x * s.rect.width, -s.pivot.y * s.rect.height});
    if (s.texture->filter == FilterMode::Point) {
        Vec2 corner = m.Apply({0, 0});
        m.tx += std::floor(corner.x + 0.5f) - corner.x;
        m.ty += std::floor(corner.y + 0.5f) - corner.y;
    }
    DrawImage(s.texture->image(), s.rect, m, tint, s.texture->filter, swap);
}

void Painter::Fill(const Matrix2x3& m, Rgba colour) {
    if (colour.a <= 0) return;
    Pixel solid = Pixel::FromRgba(colour);
    bool opaque = solid.a == 255;
    Walk(m, 1.f, 1.f, [&](Pixel& d, float, float) {
        if (opaque)
            d = solid;
        else
            Blend(d, colour);
    });
}

}  // namespace eng
