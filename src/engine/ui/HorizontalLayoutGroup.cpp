#include "engine/ui/HorizontalLayoutGroup.h"

#include <vector>

#include "engine/Object.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {
std::vector<RectTransform*> LaidOut(const Object& o) {
    std::vector<RectTransform*> out;
    for (Object* c : o.children())
        if (c->activeSelf())
            if (auto* rt = c->GetComponent<RectTransform>()) out.push_back(rt);
    return out;
}
}  // namespace

float HorizontalLayoutGroup::preferredWidth() const {
    auto kids = LaidOut(*object);
    float w = padding.left + padding.right;
    for (size_t i = 0; i < kids.size(); ++i) w += kids[i]->sizeDelta.x + (i ? spacing : 0);
    return w;
}

void HorizontalLayoutGroup::Arrange(const Rect2& rect) {
    auto kids = LaidOut(*object);
    float row = preferredWidth() - padding.left - padding.right;
    float freeW = rect.width - padding.left - padding.right - row;
    float freeH = rect.height - padding.top - padding.bottom;
    float x = padding.left + freeW * childAlignment.hFactor();
    for (RectTransform* rt : kids) {
        Vec2 size = rt->sizeDelta;
        rt->SetAnchor({0, 1});
        float y = padding.top + (freeH - size.y) * childAlignment.vFactor();
        rt->anchoredPosition = {x + rt->pivot.x * size.x, -(y + (1 - rt->pivot.y) * size.y)};
        x += size.x + spacing;
    }
}

}  // namespace eng
