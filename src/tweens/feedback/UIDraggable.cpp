#include "tweens/feedback/UIDraggable.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Object.h"
#include "engine/ui/RectTransform.h"
#include "frame/PictureSize.h"
#include "frame/Pointer.h"

namespace Lyren {

void UIDraggable::Move(eng::Vec2 offset) {
    if (!target) return;
    const eng::Camera* cam = eng::Camera::main();
    eng::Vec3& p = target->localPosition;
    if (!lockX) p.x += PointerScaleX(cam) * offset.x;
    if (!lockY) p.y += PointerScaleY(cam) * offset.y;
    eng::Vec2 size;
    if (transform) {
        eng::Rect2 r = transform->RectFor({float(kPictureWidth), float(kPictureHeight)});
        size = eng::Vec2(r.width, r.height) / kPixelsPerUnit;
    }
    // A panel larger than the view is held at the middle.
    const eng::Vec2 room{std::max(ViewSize().x - size.x, 0.f) * 0.5f,
                         std::max(ViewSize().y - size.y, 0.f) * 0.5f};
    p.x = std::clamp(p.x, -room.x, room.x);
    p.y = std::clamp(p.y, -room.y, room.y);
}

}  // namespace Lyren
