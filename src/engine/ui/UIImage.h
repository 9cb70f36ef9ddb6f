// An interface picture: a sprite stretched over the element's rectangle, or a plain colour when
// there is no sprite. Sliced images keep the sprite's border pixels unstretched (9-patch), so one
// small frame sprite makes panels of any size.
#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace eng {

class UIImage : public Graphic {
  public:
    enum class Type { Simple, Sliced };

    UIImage() = default;
    explicit UIImage(SpritePtr s) : sprite(std::move(s)) {}

    SpritePtr sprite;
    Type type = Type::Simple;

    void Paint(Painter& painter, const UINode& node) override;
};

}  // namespace eng
