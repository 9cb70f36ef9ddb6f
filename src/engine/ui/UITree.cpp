#include "engine/ui/UITree.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace eng {

Rect2 UINode::pictureRect() const {
    Vec2 a = ToPicture({rect.xMin(), rect.yMin()}), b = ToPicture({rect.xMax(), rect.yMax()});
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

std::vector<Canvas*> SortedRootCanvases(const Engine& e) {
    std::vector<Canvas*> out;
    for (Canvas* c : e.FindComponents<Canvas>()) {
        if (!c->enabled()) continue;
        Object* p = c->object->parent();
        bool nested = false;
        for (; p && !nested; p = p->parent()) nested = p->GetComponent<Canvas>() != nullptr;
        if (!nested) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

namespace {

void ApplyGroups(Object* o, UINode& n) {
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        if (g->ignoreParentGroups) {
            n.alpha = 1;
            n.interactable = true;
            n.blocksRaycasts = true;
        }
        n.alpha *= Clamp01(g->alpha);
        n.interactable = n.interactable && g->interactable;
        n.blocksRaycasts = n.blocksRaycasts && g->blocksRaycasts;
    }
}

void Visit(Object* o, const UINode& parent, Canvas& canvas, std::vector<UINode>& out) {
    if (!o->activeSelf()) return;
    UINode n = parent;
    n.object = o;
    Vec2 pivotPos;
    const Rect2& pr = parent.rect;
    if (auto* rt = o->GetComponent<RectTransform>()) {
        Vec2 aMin{pr.x + rt->anchorMin.x * pr.width, pr.y + rt->anchorMin.y * pr.height};
        Vec2 aMax{pr.x + rt->anchorMax.x * pr.width, pr.y + rt->anchorMax.y * pr.height};
        n.rect = rt->RectFor(pr.size());
        pivotPos = aMin + Vec2::Scale(aMax - aMin, rt->pivot) + rt->anchoredPosition;
    } else {
        n.rect = {-pr.width / 2, -pr.height / 2, pr.width, pr.height};
        pivotPos = pr.center();
    }
    pivotPos += Vec2(o->localPosition) * canvas.pixelsPerUnit;
    n.offset = parent.ToPicture(pivotPos);
    n.scale = {parent.scale.x * o->localScale.x, parent.scale.y * o->localScale.y};
    ApplyGroups(o, n);
    out.push_back(n);
    if (auto* layout = o->GetComponent<HorizontalLayoutGroup>(); layout && layout->enabled())
        layout->Arrange(n.rect);
    // Copy: a node is a value, and out may grow while the children are visited.
    UINode self = n;
    for (Object* child : o->children()) Visit(child, self, canvas, out);
}

}  // namespace

void CollectCanvasNodes(Canvas& canvas, Vec2 size, std::vector<UINode>& out) {
    Object* o = canvas.object;
    if (!o->activeInHierarchy() || !canvas.enabled()) return;
    UINode root;
    root.object = o;
    root.canvas = &canvas;
    root.rect = {0, 0, size.x, size.y};
    ApplyGroups(o, root);
    out.push_back(root);
    if (auto* layout = o->GetComponent<HorizontalLayoutGroup>(); layout && layout->enabled())
        layout->Arrange(root.rect);
    for (Object* child : o->children()) Visit(child, root, canvas, out);
}

std::vector<UINode> CollectAllNodes(const Engine& e, Vec2 size) {
    std::vector<UINode> out;
    for (Canvas* c : SortedRootCanvases(e)) CollectCanvasNodes(*c, size, out);
    return out;
}

}  // namespace eng
