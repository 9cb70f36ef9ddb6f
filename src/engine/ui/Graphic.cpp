#include "engine/ui/Graphic.h"

#include "engine/Engine.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UITree.h"

namespace eng {

void Graphic::Awake() {
    engine().GetModule<UIModule>();
}

Rgba Graphic::DrawColour(const UINode& node) const {
    Rgba c = color * stateTint;
    c.a *= node.alpha;
    return c;
}

}  // namespace eng
