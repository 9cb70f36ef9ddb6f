// Draws one sprite at its object: position, any rotation (nearest-neighbour) and scale, where a
// negative scale or a flip mirrors about the pivot. The colour tints and fades it; a palette
// material recolours it. Drawn tiled, it repeats the sprite over a given size (a chain, a rope).
#pragma once

#include "engine/Math.h"
#include "engine/render/Drawable.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace eng {

class SpriteRenderer : public Drawable {
  public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(SpritePtr s) : sprite(std::move(s)) {}

    SpritePtr sprite;
    Rgba color = Rgba::white();
    bool flipX = false, flipY = false;
    MaterialPtr material;
    // Tiled: the sprite repeats to fill `size` (world units), placed about the object the way
    // the sprite's pivot places one picture; the last row and column are cut to fit.
    enum class DrawMode { Simple, Tiled };
    DrawMode drawMode = DrawMode::Simple;
    Vec2 size;

    // World-space box around what is drawn (empty at the object's position without a sprite).
    Rect2 bounds() const;
    Matrix2x3 worldFromLocal() const;

    void Paint(const RenderView& view) override;
};

}  // namespace eng
