#include "engine/Camera.h"

#include <vector>

#include "engine/Engine.h"

namespace eng {

Rect2 Camera::ViewRect() const {
    Vec2 s = viewSize();
    Vec3 p = object->position();
    return {p.x - s.x / 2, p.y - s.y / 2, s.x, s.y};
}

Vec2 Camera::ScreenToWorldPoint(Vec2 px) const {
    float unitsPerPx = pixelHeight > 0 ? orthographicSize * 2 / float(pixelHeight) : 0.01f;
    Vec3 p = object->position();
    return {p.x + (px.x - pixelWidth * 0.5f) * unitsPerPx,
            p.y + (px.y - pixelHeight * 0.5f) * unitsPerPx};
}

Vec2 Camera::WorldToScreenPoint(Vec2 w) const {
    float pxPerUnit = orthographicSize > 0 ? float(pixelHeight) / (orthographicSize * 2) : 100.f;
    Vec3 p = object->position();
    return {(w.x - p.x) * pxPerUnit + pixelWidth * 0.5f,
            (w.y - p.y) * pxPerUnit + pixelHeight * 0.5f};
}

namespace {
// Cameras switched on, in the order they came on: the main camera is asked for several times a
// frame, and a scan of every component each time was a noticeable share of a frame.
std::vector<Camera*>& LiveCameras() {
    static std::vector<Camera*> cams;
    return cams;
}
}  // namespace

void Camera::OnEnable() {
    LiveCameras().push_back(this);
}
void Camera::OnDisable() {
    std::erase(LiveCameras(), this);
}

Camera* Camera::main() {
    if (!Engine::HasCurrent()) return nullptr;
    Engine* current = &Engine::Current();
    for (Camera* c : LiveCameras())
        if (&c->engine() == current && c->object->tag == "MainCamera") return c;
    return nullptr;
}

}  // namespace eng
