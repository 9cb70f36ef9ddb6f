#include "frame/Pointer.h"

#include "engine/Camera.h"
#include "engine/Engine.h"

namespace Lyren {

eng::Vec2 PointerWorldPosition() {
    eng::Engine& e = eng::Engine::Current();
    eng::Vec2 px = e.input.pointerPosition();
    if (eng::Camera* c = eng::Camera::main()) return c->ScreenToWorldPoint(px);
    return e.screenToWorld(px);
}

}  // namespace Lyren
