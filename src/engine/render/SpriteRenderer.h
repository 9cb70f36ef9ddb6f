// Draws one sprite at its object: position, any rotation (nearest-neighbour) and scale, where a
// negative scale or a flip mirrors about the pivot. The colour tints and fades it; a palette
// material recolours it.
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

    // World-space box around what is drawn (empty at the object's position without a sprite).
    Rect2 bounds() const;
    Matrix2x3 worldFromLocal() const;

    void Paint(const RenderView& view) override;
};

}  // namespace eng
