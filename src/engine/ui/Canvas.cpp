#include "engine/ui/Canvas.h"

#include "engine/Engine.h"
#include "engine/ui/UIModule.h"

namespace eng {

void Canvas::Awake() {
    engine().GetModule<UIModule>();
}

}  // namespace eng
