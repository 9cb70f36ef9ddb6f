/*
 * Keeps one mark per screen: Update adds missing nodes, hides surplus ones instead of destroying
 * them, and lights the one at the scroller's levelIndex.
 */
#include "editor/MiniMap.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/ui/UIImage.h"
#include "world/ScreenScroller.h"

namespace Lyren {

void MiniMapNode::Show(bool isSelected) {
    if (renderer) renderer->sprite = isSelected ? selected : deselected;
}

int MiniMap::Count() const {
    if (!scroller || !scroller->world) return 0;
    // Three screens give 4 marks; twenty give 21, cut to 12 by the default maxNodes.
    return std::min(maxNodes, int(scroller->world->screens.size()) + 1);
}

void MiniMap::Update() {
    const int want = Count();
    while (int(nodes.size()) < want && node) {
        building = int(nodes.size());
        eng::Object* o = engine().Instantiate(node, object);
        MiniMapNode* n = o ? o->GetComponentInChildren<MiniMapNode>(true) : nullptr;
        // Stopping here keeps null out of nodes, which the loop below dereferences.
        if (!n) break;
        nodes.push_back(n);
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i]->object->SetActive(int(i) < want);
        nodes[i]->Show(scroller && int(i) == scroller->levelIndex);
    }
}

}  // namespace Lyren
