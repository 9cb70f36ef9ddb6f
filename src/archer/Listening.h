// Taking listeners off the pointer capture at destruction. When a scene unloads, the capture may
// already be gone, so it is looked up among the live components first.
#pragma once

#include "engine/Engine.h"
#include "frame/InputCapture.h"

namespace Lyren {

inline void StopListening(eng::Engine& e, InputCapture*& capture, const void* owner) {
    if (!capture) return;
    for (InputCapture* c : e.FindComponents<InputCapture>(true))
        if (c == capture) {
            c->pointerDown.RemoveListener(owner);
            c->pointerDrag.RemoveListener(owner);
            c->pointerUp.RemoveListener(owner);
        }
    capture = nullptr;
}

}  // namespace Lyren
