#include "sheets/ColliderInfo.h"

#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "sheets/BoxAnimator.h"
#include "sheets/Sheet.h"

namespace Vanta {

void ColliderInfo::Setup(const Sheet* s, int group_, int frame_,
                         const std::vector<BoxProperty>* props, eng::BoxCollider2D* collider_,
                         BoxAnimator* animator_) {
    sheet = s;
    group = group_;
    layer = object->layer;
    frame = frame_;
    properties = props;
    col = collider_;
    animator = animator_;
}

const std::string* ColliderInfo::GetBoxType() const {
    if (!sheet || group < 0 || size_t(group) >= sheet->groups.size()) return nullptr;
    return &sheet->groups[size_t(group)].myBoxType;
}

void ColliderInfo::OnTriggerEnter(eng::Collider* other) {
    if (!other) return;
    ColliderInfo* info = other->object->GetComponent<ColliderInfo>();
    if (!info) return;
    Collision c(this, info);
    eng::Object* from = animator ? animator->object : object;
    from->SendMessageUpwards(kCollisionMessage, c, false);
}

}  // namespace Vanta
