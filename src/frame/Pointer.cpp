#include "frame/Pointer.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "frame/PictureSize.h"

namespace Lyren {

eng::Vec2 PointerWorldPosition() {
    eng::Engine& e = eng::Engine::Current();
    eng::Vec2 px = e.input.pointerPosition();
    if (eng::Camera* c = eng::Camera::main()) return c->ScreenToWorldPoint(px);
    return e.screenToWorld(px);
}

float PointerScaleX(const eng::Camera* c) {
    int width = c && c->pixelWidth > 0 ? c->pixelWidth : kPictureWidth;
    return float(kPictureWidth) / float(width) / kPixelsPerUnit;
}

float PointerScaleY(const eng::Camera* c) {
    int height = c && c->pixelHeight > 0 ? c->pixelHeight : kPictureHeight;
    return float(kPictureHeight) / float(height) / kPixelsPerUnit;
}

}  // namespace Lyren
