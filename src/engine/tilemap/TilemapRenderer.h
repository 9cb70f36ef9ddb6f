// Draws the tile map on its object: each cell's sprite with its pivot at the cell's anchor,
// tinted by the map's and the cell's colours. Cells outside the camera's view are skipped.
#pragma once

#include "engine/render/Drawable.h"

namespace eng {

class TilemapRenderer : public Drawable {
  public:
    void Paint(const RenderView& view) override;
};

}  // namespace eng
