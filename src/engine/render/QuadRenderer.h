// A texture stretched over the unit square around its object (scale the object to size it): the
// way one camera shows the off-screen picture another camera drew. Shows `texture`, or else the
// material's "_MainTex".
#pragma once

#include <memory>

#include "engine/Math.h"
#include "engine/render/Drawable.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace eng {

class QuadRenderer : public Drawable {
  public:
    std::shared_ptr<Texture> texture;
    MaterialPtr material;
    Rgba color = Rgba::white();

    std::shared_ptr<Texture> shownTexture() const;
    void Paint(const RenderView& view) override;
};

}  // namespace eng
