#include "archer/Contact.h"

#include <limits>

#include "archer/Archer.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PointEffector2D.h"
#include "frame/hub/GameEngine.h"
#include "generation/TrajectoryMapper.h"

namespace Lyren {

void Contact::Awake() {
    if (!col) col = object->GetComponent<eng::CircleCollider2D>();
    connectedContacts.clear();
}

eng::Vec2 Contact::position() const {
    return object->position();
}

void Contact::Connect(Contact* f) {
    if (f) f->reached = true;
}

eng::Vec3 Contact::GetHitchPosition(const Archer& archer) const {
    return archer.object->position();
}

eng::Vec3 Contact::GetTeleportPosition(const Archer& archer) const {
    return GetHitchPosition(archer);
}

bool Contact::CanHitch(const Archer&) const {
    return true;
}

void Contact::TimeOut() {
    timedOut = true;
    disabledTime = engine().time.time;
}

float Contact::DistanceToArcher() const {
    Archer* a = GameEngine::e ? GameEngine::e->archer : nullptr;
    // Without an archer in the scene every contact is out of reach.
    if (!a) return std::numeric_limits<float>::infinity();
    return eng::Vec2::Distance(position(), a->object->position());
}

void Contact::FixedUpdate() {
    if (pointEffector) pointEffector->SetEnabled(allowEffector);
    if (allowEffector) return;
    if (timedOut && disabledTime > 0 && engine().time.time - disabledTime > kTimeout) {
        timedOut = false;
        allowEffector = true;
    }
}

Contact* Contact::Of(const eng::Collider* c) {
    return c ? c->object->GetComponent<Contact>() : nullptr;
}

Contact* Contact::OnSegment(eng::Vec2 posA, eng::Vec2 posB) {
    return Of(TrajectoryMapper::CheckForCollisions(posA, posB));
}

}  // namespace Lyren
