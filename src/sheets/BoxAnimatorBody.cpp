// The animator's clock and its body: a time-scaled body supplies both the clock and a scale for
// the frame rate; a hit-stop freezes whichever body there is and gives its motion back after.
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/Rigidbody2D.h"
#include "frame/CustomTimeBody.h"
#include "sheets/BoxAnimator.h"

namespace Vanta {

float BoxAnimator::time() const {
    if (ctb) return ctb->time();
    const eng::Time& t = engine().time;
    return ignoreTimeScale ? t.unscaledTime : t.time;
}

float BoxAnimator::BodyScale() const {
    return ctb ? ctb->scale() : 1.f;
}

void BoxAnimator::FindBody() {
    rigidBody = object->GetComponent<eng::Rigidbody2D>();
}

void BoxAnimator::FreezeBody() {
    if (!rigidBody) return;
    if (ctb) {
        oldVelocity = ctb->velocity();
        oldGravityScale = ctb->gravityScale();
        ctb->velocity(eng::Vec3());
        ctb->gravityScale(0);
    } else {
        eng::Vec2 v = rigidBody->velocity();
        oldVelocity = eng::Vec3(v.x, v.y, 0);
        oldGravityScale = rigidBody->gravityScale();
        rigidBody->SetVelocity({});
        rigidBody->SetGravityScale(0);
    }
}

void BoxAnimator::RestoreBody() {
    if (!rigidBody) return;
    if (ctb) {
        ctb->gravityScale(oldGravityScale);
        ctb->velocity(oldVelocity);
    } else {
        rigidBody->SetGravityScale(oldGravityScale);
        rigidBody->SetVelocity({oldVelocity.x, oldVelocity.y});
    }
}

}  // namespace Vanta
