// Software drawing into a picture: textured parallelograms sampled nearest-neighbour (point
// filtering) or bilinearly, tinted, palette-swapped and blended over what is there. Every
// coordinate here is a picture coordinate: pixels, origin bottom left, y up; pixel (x, y) covers
// [x, x + 1) × [y, y + 1) and is drawn when its centre falls inside the shape.
#pragma once

#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Matrix2x3.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace eng {

class Material;

// The colour replacements of a palette material, ready for per-pixel use.
struct PaletteSwap {
    struct Entry {
        Pixel key;
        Rgba to;
    };
    std::vector<Entry> entries;
    bool empty() const { return entries.empty(); }
    // Keys that have a matching "_c<i>" property; empty for other materials.
    static PaletteSwap FromMaterial(const Material* m);
};

class Painter {
  public:
    explicit Painter(Image& target);

    Image& target() { return target_; }
    int width() const { return target_.width(); }
    int height() const { return target_.height(); }

    // Pixels of `src` (u to the right, v up from the rectangle's bottom left) through
    // `pictureFromSrc`.
    void DrawImage(const Image& image, PixelRect src, const Matrix2x3& pictureFromSrc, Rgba tint,
                   FilterMode filter, const PaletteSwap* swap = nullptr);
    // A sprite through `pictureFromLocal` (its local units, pivot at the origin). With point
    // filtering the sprite's pixel grid is moved onto whole picture pixels so art stays crisp.
    void DrawSprite(const Sprite& sprite, const Matrix2x3& pictureFromLocal, Rgba tint,
                    const PaletteSwap* swap = nullptr);
    // The image of the unit square in one colour.
    void Fill(const Matrix2x3& pictureFromUnit, Rgba colour);

    static void Blend(Pixel& dst, Rgba src);

  private:
    template <class Shade>
    void Walk(const Matrix2x3& pictureFromSrc, float w, float h, Shade&& shade);
    Image& target_;
};

}  // namespace eng
