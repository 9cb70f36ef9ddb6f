#include "engine/ui/UIImage.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Painter.h"
#include "engine/ui/UITree.h"

namespace eng {

namespace {
// Picture rectangle snapped to whole pixels so art keeps its pixel grid.
Rect2 Snapped(const Rect2& r) {
    float x0 = std::floor(r.xMin() + 0.5f), y0 = std::floor(r.yMin() + 0.5f);
    float x1 = std::floor(r.xMax() + 0.5f), y1 = std::floor(r.yMax() + 0.5f);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Maps `src` (sprite pixels, v up) onto `dst` (picture), mirrored where asked.
void Piece(Painter& p, const Sprite& s, PixelRect src, Rect2 dst, bool mx, bool my, Rgba c,
           const PaletteSwap* swap) {
    if (src.empty() || dst.width <= 0 || dst.height <= 0) return;
    float sx = dst.width / src.width, sy = dst.height / src.height;
    Matrix2x3 m{mx ? -sx : sx,
                0,
                0,
                my ? -sy : sy,
                mx ? dst.xMax() : dst.xMin(),
                my ? dst.yMax() : dst.yMin()};
    p.DrawImage(s.texture->image(), src, m, c, s.texture->filter, swap);
}
}  // namespace

void UIImage::Paint(Painter& painter, const UINode& node) {
    Rgba c = DrawColour(node);
    if (c.a <= 0) return;
    Rect2 dst = Snapped(node.pictureRect());
    if (dst.width <= 0 || dst.height <= 0) return;
    if (!sprite || !sprite->valid()) {
        painter.Fill({dst.width, 0, 0, dst.height, dst.x, dst.y}, c);
        return;
    }
    PaletteSwap swap = PaletteSwap::FromMaterial(material.get());
    bool mx = node.scale.x < 0, my = node.scale.y < 0;
    const Sprite& s = *sprite;
    if (type == Type::Simple || s.border.empty()) {
        Piece(painter, s, s.rect, dst, mx, my, c, &swap);
        return;
    }
    // Nine pieces: the border keeps its pixels (shrunk evenly when the rectangle is smaller).
    const SpriteBorder& b = s.border;
    int W = s.rect.width, H = s.rect.height;
    int L = std::clamp(b.left, 0, W), R = std::clamp(b.right, 0, W - L);
    int B = std::clamp(b.bottom, 0, H), T = std::clamp(b.top, 0, H - B);
    float kx = L + R > dst.width ? dst.width / float(L + R) : 1.f;
    float ky = B + T > dst.height ? dst.height / float(B + T) : 1.f;
    float dx[4] = {dst.xMin(), dst.xMin() + std::round(L * kx), dst.xMax() - std::round(R * kx),
                   dst.xMax()};
    float dy[4] = {dst.yMin(), dst.yMin() + std::round(B * ky), dst.yMax() - std::round(T * ky),
                   dst.yMax()};
    int su[4] = {0, L, W - R, W};
    int sv[4] = {0, B, H - T, H};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Image rows run down from the top; v runs up from the bottom.
            PixelRect src{s.rect.x + su[col], s.rect.y + (H - sv[row + 1]), su[col + 1] - su[col],
                          sv[row + 1] - sv[row]};
            Rect2 d{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            Piece(painter, s, src, d, false, false, c, &swap);
        }
}

}  // namespace eng
