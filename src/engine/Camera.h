// Orthographic cameras. The picture a camera draws into is `pixelWidth` × `pixelHeight`
// pixels; `orthographicSize` is half the view's height in world units.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

class RenderTarget;

class Camera : public Component {
  public:
    float orthographicSize = 1.6f;
    Rgba backgroundColor{0, 0, 0, 1};
    float depth = 0;  // cameras draw in order of depth
    uint32_t cullingMask = 0xffffffffu;
    int pixelWidth = 180, pixelHeight = 320;
    RenderTarget* targetTexture = nullptr;  // null: the engine's main picture

    float aspect() const { return pixelHeight > 0 ? float(pixelWidth) / float(pixelHeight) : 1.f; }
    Vec2 viewSize() const { return {orthographicSize * 2 * aspect(), orthographicSize * 2}; }
    Rect2 ViewRect() const;
    Vec2 ScreenToWorldPoint(Vec2 px) const;
    Vec2 WorldToScreenPoint(Vec2 world) const;

    // The first active camera tagged "MainCamera" in the current engine, or null.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
