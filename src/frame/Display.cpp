#include "frame/Display.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Screen.h"
#include "engine/Settings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "frame/PictureSize.h"

namespace Lyren {

eng::Vec2 ResolutionManager::originalPxRes{180, 320};

namespace {
int FitOf(int w, int h) {
    if (w <= 0 || h <= 0) return 0;
    return int(std::min(float(w) / ResolutionManager::originalPxRes.x,
                        float(h) / ResolutionManager::originalPxRes.y));
}
}  // namespace

int ResolutionManager::GetFitScale() {
    return FitOf(eng::Screen::width, eng::Screen::height);
}

eng::Vec2i ResolutionManager::GetCorrectedRatioTexture() {
    int s = GetFitScale();
    // A screen smaller than the base picture has no whole multiple; it shows the base picture.
    if (s <= 0) return {int(originalPxRes.x), int(originalPxRes.y)};
    return {eng::Screen::width / s, eng::Screen::height / s};
}

DisplaySetting ResolutionManager::setting() {
    return DisplaySetting(eng::Settings::GetValidInt("displaySetting", int(DisplaySetting::fit),
                                                     [](int v) { return v >= 0 && v <= 3; }));
}

DisplayLayout ComputeDisplayLayout(DisplaySetting s, int W, int H) {
    using S = DisplaySetting;
    DisplayLayout L;
    const float bw = ResolutionManager::originalPxRes.x, bh = ResolutionManager::originalPxRes.y;
    int m = FitOf(W, H);
    bool scaled = s == S::scalePoint || s == S::scaleTri || m == 0 || W <= 0 || H <= 0;
    if (scaled) {
        // The whole base picture, as large as fits, smaller than 1× on a tiny window.
        L.picture = {int(bw), int(bh)};
        L.orthographicSize = bh * 0.01f * 0.5f;
        L.multiple = 0;
        L.linear = s == S::scaleTri;
        float k = (W > 0 && H > 0) ? std::min(float(W) / bw, float(H) / bh) : 1.f;
        float w = bw * k, h = bh * k;
        L.dest = {std::round((float(W) - w) / 2), std::round((float(H) - h) / 2), w, h};
        return L;
    }
    int mult = s == S::crop ? m + 1 : m;
    float viewH = float(H) / float(mult);
    // Fit draws what the whole multiple covers; crop draws enough to overfill the screen.
    L.picture = s == S::crop ? eng::Vec2i{(W + mult - 1) / mult, (H + mult - 1) / mult}
                             : eng::Vec2i{W / mult, H / mult};
    L.orthographicSize = viewH * 0.01f * 0.5f;
    L.multiple = mult;
    float w = float(L.picture.x * mult), h = float(L.picture.y * mult);
    L.dest = {std::floor((float(W) - w) / 2), std::floor((float(H) - h) / 2), w, h};
    return L;
}

// ---- camera sizer ------------------------------------------------------------------------------

void CameraSizer::Start() {
    if (!cam) cam = object->GetComponent<eng::Camera>();
    Apply();
}

void CameraSizer::LateUpdate() {
    if (seenW_ != eng::Screen::width || seenH_ != eng::Screen::height ||
        seenSetting_ != int(setting()))
        Apply();
}

void CameraSizer::Apply() {
    seenW_ = eng::Screen::width;
    seenH_ = eng::Screen::height;
    seenSetting_ = int(setting());
    if (!cam) return;
    if (!isMain) {
        cam->orthographicSize = 320 * 0.01f * 0.5f;
        return;
    }
    DisplayLayout L = ComputeDisplayLayout(setting(), eng::Screen::width, eng::Screen::height);
    cam->orthographicSize = L.orthographicSize;
    auto& r = engine().GetModule<eng::Renderer>();
    if (r.mainPicture().width() != L.picture.x || r.mainPicture().height() != L.picture.y)
        r.Resize(L.picture.x, L.picture.y);
    cam->pixelWidth = L.picture.x;
    cam->pixelHeight = L.picture.y;
}

// ---- render texture manager ------------------------------------------------------------------
// The base picture is the renderer's main target: the window shows it scaled, so the quad that
// would carry it to the screen is the platform's presentation.

void RenderTextureManager::Awake() {
    if (!cam) cam = object->GetComponent<eng::Camera>();
    texture = &engine().GetModule<eng::Renderer>().mainTarget();
}

void RenderTextureManager::LateUpdate() {
    texture = &engine().GetModule<eng::Renderer>().mainTarget();
    texture->filter = ResolutionManager::setting() == DisplaySetting::scaleTri
                          ? eng::FilterMode::Trilinear
                          : eng::FilterMode::Point;
}

// ---- canvas sizer ------------------------------------------------------------------------------

void CanvasSizer::Start() {
    if (auto* rt = object->GetComponent<eng::RectTransform>()) {
        // Keep the width, take the base height: the panel lays out as on a 180 × 320 picture.
        rt->anchorMin.y = rt->anchorMax.y = 0.5f;
        rt->sizeDelta.y = ResolutionManager::originalPxRes.y;
    }
}

}  // namespace Lyren
