#include "engine/physics/PointEffector2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics2D.h"

namespace eng {

void PointEffector2D::Awake() {
    physics_ = &engine().GetModule<Physics2D>();
}

void PointEffector2D::OnEnable() {
    if (std::find(physics_->pointEffectors_.begin(), physics_->pointEffectors_.end(), this) ==
        physics_->pointEffectors_.end())
        physics_->pointEffectors_.push_back(this);
}

void PointEffector2D::OnDisable() {
    std::erase(physics_->pointEffectors_, this);
}

void PointEffector2D::Apply(Physics2D& ph) {
    if (forceMagnitude == 0) return;
    const b2BroadPhase& bp = ph.world_.GetContactManager().m_broadPhase;
    inside_.clear();
    bool area = false;
    for (const auto& comp : object->components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || !c->usedByEffector || !c->isActiveAndEnabled()) continue;
        area = true;
        for (b2Fixture* f : c->fixtures()) {
            for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                struct Query {
                    const b2BroadPhase* bp;
                    b2Fixture* f;
                    int child;
                    uint32_t mask;
                    std::vector<b2Body*>* inside;
                    bool QueryCallback(int32 id) {
                        auto* proxy = static_cast<b2FixtureProxy*>(bp->GetUserData(id));
                        b2Fixture* g = proxy->fixture;
                        b2Body* body = g->GetBody();
                        if (body == f->GetBody() || body->GetType() != b2_dynamicBody) return true;
                        if (!(FixtureLayerBit(*g) & mask)) return true;
                        if (std::find(inside->begin(), inside->end(), body) != inside->end())
                            return true;
                        if (b2TestOverlap(f->GetShape(), child, g->GetShape(), proxy->childIndex,
                                          f->GetBody()->GetTransform(), body->GetTransform()))
                            inside->push_back(body);
                        return true;
                    }
                } q{&bp, f, child, colliderMask, &inside_};
                bp.Query(&q, f->GetAABB(child));
            }
        }
    }
    if (!area && !warned_) {
        warned_ = true;
        LogWarningF(
            "PointEffector2D on '{}' has no collider marked usedByEffector; it pushes nothing",
            object->name);
    }
    Vec3 p = object->position();
    b2Vec2 centre(p.x, p.y);
    for (b2Body* body : inside_) {
        b2Vec2 d = body->GetWorldCenter() - centre;
        float dist = d.Normalize();
        if (dist <= b2_epsilon) continue;
        float scaled = std::max(dist * distanceScale, 1e-3f);
        float magnitude = forceMagnitude;
        if (forceMode == ForceMode::InverseLinear)
            magnitude /= scaled;
        else if (forceMode == ForceMode::InverseSquared)
            magnitude /= scaled * scaled;
        body->ApplyForceToCenter(magnitude * d, true);
    }
}

}  // namespace eng
