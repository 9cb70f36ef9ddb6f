// A sprite is a rectangle of a texture with a pivot and a size in world units.
#pragma once

#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/render/Texture.h"

namespace eng {

// Pixels kept unstretched at each edge when an interface image is drawn sliced (9-patch).
struct SpriteBorder {
    int left = 0, bottom = 0, right = 0, top = 0;
    constexpr bool empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
};

struct Sprite {
    std::shared_ptr<Texture> texture;
    // In the texture's pixels, x from the left and y from the top (as sheets describe frames).
    PixelRect rect;
    // Normalised within the rectangle, (0, 0) its bottom left: (0.5, 0) stands on its feet.
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    SpriteBorder border;
    std::string name;

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, PixelRect rect,
                                          Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
    // The whole texture as one sprite.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture,
                                               Vec2 pivot = {0.5f, 0.5f},
                                               float pixelsPerUnit = 100);

    bool valid() const;  // has a texture and a rectangle inside it
    Vec2 size() const {  // world units
        return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit};
    }
    // The sprite's rectangle in its own local units, the pivot at the origin.
    Rect2 localBounds() const;
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace eng
