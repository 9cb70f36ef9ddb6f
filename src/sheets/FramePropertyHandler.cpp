#include "sheets/FramePropertyHandler.h"

#include "engine/Object.h"
#include "engine/physics/Rigidbody2D.h"
#include "frame/CustomTimeBody.h"
#include "sheets/AnimationEffectPool.h"
#include "sheets/BoxAnimator.h"

namespace Vanta {

namespace {
const Properties* FrameProperties(BoxAnimator* anim) {
    const Sheet* s = anim ? anim->GetSheet() : nullptr;
    if (!s) return nullptr;
    int f = anim->GetCurrentFrame();
    if (f < 0 || size_t(f) >= s->propertiesList.size()) return nullptr;
    return &s->propertiesList[size_t(f)];
}
}  // namespace

void FramePropertyHandler::ApplyFrameProperties(eng::Component* behaviour, BoxAnimator* anim,
                                                eng::Rigidbody2D* body, bool facingRight) {
    const Properties* props = FrameProperties(anim);
    if (!props || !behaviour) return;
    eng::Vec2 v;
    bool setX = false, setY = false;
    for (const BoxProperty& p : props->frameProperties) {
        if (p.name == "Message")
            behaviour->object->SendMessage(p.stringVal, {}, true);
        else if (p.name == "Velocity")
            v = p.vectorVal;
        else if (p.name == "VelX")
            setX = true;
        else if (p.name == "VelY")
            setY = true;
    }
    if (!setX && !setY) return;
    if (!facingRight) v.x = -v.x;
    if (!body) return;
    if (auto* ctb = body->object->GetComponent<Lyren::CustomTimeBody>()) {
        eng::Vec3 now = ctb->velocity();
        ctb->velocity(eng::Vec3(setX ? v.x : now.x, setY ? v.y : now.y, 0));
    } else {
        eng::Vec2 now = body->velocity();
        body->SetVelocity({setX ? v.x : now.x, setY ? v.y : now.y});
    }
}

void FramePropertyHandler::ApplyFrameProperties(eng::Component* behaviour, BoxAnimator* anim) {
    if (AnimationEffectPool::current) AnimationEffectPool::current->ApplyEffects(anim);
    const Properties* props = FrameProperties(anim);
    if (!props || !behaviour) return;
    for (const BoxProperty& p : props->frameProperties)
        if (p.name == "Event") behaviour->object->SendMessage(p.stringVal, {}, true);
}

}  // namespace Vanta
