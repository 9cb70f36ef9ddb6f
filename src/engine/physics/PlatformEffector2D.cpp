#include "engine/physics/PlatformEffector2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics2D.h"

namespace eng {
namespace {
PlatformEffector2D* PlatformOf(const Collider* c) {
    if (!c || !c->usedByEffector) return nullptr;
    auto* p = c->object->GetComponent<PlatformEffector2D>();
    return p && p->isActiveAndEnabled() && p->useOneWay ? p : nullptr;
}
}  // namespace

bool PlatformEffector2D::ShouldPass(const b2Contact& c) {
    const b2Fixture* fa = c.GetFixtureA();
    const b2Fixture* fb = c.GetFixtureB();
    if (fa->IsSensor() || fb->IsSensor()) return false;
    Collider* ca = FixtureCollider(*fa);
    Collider* cb = FixtureCollider(*fb);
    PlatformEffector2D* pe = PlatformOf(ca);
    bool platformIsA = pe != nullptr;
    if (!pe) pe = PlatformOf(cb);
    if (!pe) return false;
    const b2Fixture& other = platformIsA ? *fb : *fa;
    if (!(FixtureLayerBit(other) & pe->colliderMask)) return false;
    b2WorldManifold wm;
    c.GetWorldManifold(&wm);
    b2Vec2 n = platformIsA ? wm.normal : -wm.normal;  // from the platform toward the other
    float angle = (pe->object->rotation() + pe->rotationalOffset + 90) * kDeg2Rad;
    b2Vec2 up(std::cos(angle), std::sin(angle));
    float half = 0.5f * pe->surfaceArc * kDeg2Rad;
    return b2Dot(n, up) < std::cos(half) - 1e-4f;
}

}  // namespace eng
