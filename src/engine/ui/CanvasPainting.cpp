#include "engine/ui/CanvasPainting.h"

#include "engine/Engine.h"
#include "engine/render/Painter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UITree.h"

namespace eng {

void PaintCanvases(const Engine& e, Painter& painter) {
    std::vector<UINode> nodes =
        CollectAllNodes(e, {float(painter.width()), float(painter.height())});
    for (const UINode& n : nodes)
        for (Graphic* g : n.object->GetComponents<Graphic>())
            if (g->enabled()) g->Paint(painter, n);
}

}  // namespace eng
