#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/render/Drawable.h"
#include "engine/render/Painter.h"
#include "engine/ui/CanvasPainting.h"

namespace eng {

Renderer::Renderer(Engine& e) : EngineModule(e) {
    // Pointer positions are pixels of the main picture; the main camera may draw into a target
    // of another size, so scale into its pixels first.
    engine.screenToWorld = [this](Vec2 px) {
        Camera* cam = mainCamera();
        if (!cam) return px * 0.01f;
        const Image& pic = mainPicture();
        if (pic.width() > 0 && pic.height() > 0)
            px = {px.x * cam->pixelWidth / pic.width(), px.y * cam->pixelHeight / pic.height()};
        return cam->ScreenToWorldPoint(px);
    };
}

Renderer::~Renderer() {
    engine.screenToWorld = [](Vec2 p) { return p * 0.01f; };
}

void Renderer::SetSortingLayers(std::vector<std::string> names) {
    layers_ = std::move(names);
    warnedLayers_.clear();
}

int Renderer::SortingLayerIndex(const std::string& name) {
    auto it = std::find(layers_.begin(), layers_.end(), name);
    if (it != layers_.end()) return int(it - layers_.begin());
    if (warnedLayers_.insert(name).second)
        LogWarningF("Unknown sorting layer '{}'; drawing it on \"Default\"", name);
    auto def = std::find(layers_.begin(), layers_.end(), "Default");
    return def != layers_.end() ? int(def - layers_.begin()) : 0;
}

Camera* Renderer::mainCamera() const {
    for (Camera* c : engine.FindComponents<Camera>())
        if (c->enabled() && c->object->tag == "MainCamera") return c;
    return nullptr;
}

std::vector<Drawable*> Renderer::SortedDrawables() {
    struct Key {
        Drawable* d;
        int layer, order;
        float z;
        size_t seq;
    };
    std::vector<Key> keys;
    size_t seq = 0;
    for (Drawable* d : engine.FindComponents<Drawable>())
        if (d->enabled())
            keys.push_back({d, SortingLayerIndex(d->sortingLayer), d->sortingOrder,
                            d->object->position().z, seq++});
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;  // farther from the camera first
        return a.seq < b.seq;
    });
    std::vector<Drawable*> out;
    out.reserve(keys.size());
    for (const Key& k : keys) out.push_back(k.d);
    return out;
}

void Renderer::RenderCamera(Camera& cam) {
    RenderCamera(cam, SortedDrawables());
}

void Renderer::RenderCamera(Camera& cam, const std::vector<Drawable*>& sorted) {
    Image& target = cam.targetTexture ? cam.targetTexture->image() : mainPicture();
    cam.pixelWidth = target.width();
    cam.pixelHeight = target.height();
    if (target.empty() || cam.orthographicSize <= 0) return;
    target.Fill(cam.backgroundColor);

    // Objects drawn between physics steps (and a camera riding on one) are drawn where their
    // blend puts them.
    float ppu = target.height() / (cam.orthographicSize * 2);
    Vec2 camShift = cam.object->drawOffset();
    Vec3 c = cam.object->position() + Vec3(camShift);
    Matrix2x3 pictureFromWorld{
        ppu, 0, 0, ppu, target.width() * 0.5f - c.x * ppu, target.height() * 0.5f - c.y * ppu};
    Rect2 seen = cam.ViewRect();
    seen.x += camShift.x;
    seen.y += camShift.y;
    Painter painter(target);
    RenderView view{painter, pictureFromWorld, seen, &cam};
    for (Drawable* d : sorted) {
        int layer = d->object->layer;
        if (layer < 0 || layer > 31 || !((cam.cullingMask >> layer) & 1u)) continue;
        Vec2 shift = d->object->drawOffset();
        if (shift == Vec2{}) {
            d->Paint(view);
            continue;
        }
        RenderView shifted{painter,
                           pictureFromWorld * Matrix2x3::Translate(shift),
                           {seen.x - shift.x, seen.y - shift.y, seen.width, seen.height},
                           &cam};
        d->Paint(shifted);
    }
}

void Renderer::Draw() {
    mainPicture().Fill(emptyColor);
    std::vector<Camera*> cams;
    for (Camera* c : engine.FindComponents<Camera>())
        if (c->enabled()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    if (!cams.empty()) {
        std::vector<Drawable*> sorted = SortedDrawables();
        for (Camera* c : cams) RenderCamera(*c, sorted);
    }
    Painter painter(mainPicture());
    PaintCanvases(engine, painter);
}

}  // namespace eng
