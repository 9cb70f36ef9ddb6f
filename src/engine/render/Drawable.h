// Base of everything a camera draws in the world (sprites, tile maps, quads): where it sorts
// and how it paints itself for one camera.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/render/Matrix2x3.h"

namespace eng {

class Camera;
class Painter;

struct RenderView {
    Painter& painter;
    Matrix2x3 pictureFromWorld;
    Rect2 worldView;  // what the camera sees, for culling
    const Camera* camera = nullptr;
};

class Drawable : public Component {
  public:
    // A name from the renderer's sorting layers; an unknown name sorts as "Default".
    std::string sortingLayer = "Default";
    int sortingOrder = 0;

    void Awake() override;  // makes sure a renderer exists to draw this
    virtual void Paint(const RenderView& view) = 0;
};

}  // namespace eng
