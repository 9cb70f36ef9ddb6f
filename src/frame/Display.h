// How the 180 × 320 base picture reaches the device screen: the integer multiples, the camera
// sizes, the off-screen picture and the canvas height, by the stored "displaySetting".
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "frame/DisplaySetting.h"

namespace eng {
class Camera;
class RenderTarget;
class QuadRenderer;
class Material;
}  // namespace eng

namespace Lyren {

class ResolutionManager : public eng::Component {
  public:
    static eng::Vec2 originalPxRes;  // (180, 320)

    static int GetFitScale();
    static int GetCropScale() { return GetFitScale() + 1; }
    static eng::Vec2i GetCorrectedRatioTexture();
    static eng::Vec2 pxRes() { return GetCorrectedRatioTexture(); }
    static float GetPixelDelta(eng::Vec2i a, eng::Vec2i b) {
        return float(a.x * a.y) / float(b.x * b.y);
    }
    // The stored setting, "displaySetting" (default fit); out-of-range values count as fit.
    static DisplaySetting setting();
};

// Sizes its camera's view by the setting before the first frame (and again when the screen
// changes size, so a resized window applies the setting at once).
class CameraSizer : public eng::Component {
  public:
    eng::Camera* cam = nullptr;
    bool isMain = true;  // the main camera follows the screen; others always show 3.2 units
    DisplaySetting setting() const { return ResolutionManager::setting(); }
    void Start() override;
    void LateUpdate() override;
    void Apply();

  private:
    int seenW_ = 0, seenH_ = 0, seenSetting_ = -1;
};

// Renders the base picture off screen at 180 × 320 each frame, for the scaled settings.
class RenderTextureManager : public eng::Component {
  public:
    eng::Camera* cam = nullptr;
    eng::RenderTarget* texture = nullptr;
    void Awake() override;
    void LateUpdate() override;
};

// An interface panel keeps its width and takes the base height.
class CanvasSizer : public eng::Component {
  public:
    void Start() override;
};

// Where the picture goes on a screen of the given size, and the size the picture is drawn at.
struct DisplayLayout {
    eng::Vec2i picture{180, 320};   // pixels drawn
    float orthographicSize = 1.6f;  // main camera
    int multiple = 1;               // whole multiple shown (0 for the scaled settings)
    bool linear = false;
    eng::Rect2 dest;  // screen pixels (origin top left)
};
DisplayLayout ComputeDisplayLayout(DisplaySetting s, int screenW, int screenH);

}  // namespace Lyren
