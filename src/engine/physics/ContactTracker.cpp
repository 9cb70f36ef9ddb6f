#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <utility>

#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace eng {
namespace {

int Rank(b2Shape::Type t) {
    return t == b2Shape::e_circle ? 2 : (t == b2Shape::e_polygon ? 1 : 0);
}

// The contact manifold of two fixtures' children, as Box2D would make it for a contact.
int Collide(const b2Fixture* fa, int ca, const b2Fixture* fb, int cb, b2WorldManifold& wm) {
    bool swap = Rank(fa->GetType()) > Rank(fb->GetType());
    if (swap) std::swap(fa, fb), std::swap(ca, cb);
    const b2Shape* sa = fa->GetShape();
    const b2Shape* sb = fb->GetShape();
    const b2Transform& xa = fa->GetBody()->GetTransform();
    const b2Transform& xb = fb->GetBody()->GetTransform();
    b2Manifold m;
    m.pointCount = 0;
    b2EdgeShape edge;
    const b2EdgeShape* ea = nullptr;
    if (sa->GetType() == b2Shape::e_chain) {
        static_cast<const b2ChainShape*>(sa)->GetChildEdge(&edge, ca);
        ea = &edge;
    } else if (sa->GetType() == b2Shape::e_edge) {
        ea = static_cast<const b2EdgeShape*>(sa);
    }
    switch (sb->GetType()) {
        case b2Shape::e_circle: {
            auto* circle = static_cast<const b2CircleShape*>(sb);
            if (ea)
                b2CollideEdgeAndCircle(&m, ea, xa, circle, xb);
            else if (sa->GetType() == b2Shape::e_polygon)
                b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(sa), xa, circle,
                                          xb);
            else
                b2CollideCircles(&m, static_cast<const b2CircleShape*>(sa), xa, circle, xb);
            break;
        }
        case b2Shape::e_polygon: {
            auto* poly = static_cast<const b2PolygonShape*>(sb);
            if (ea)
                b2CollideEdgeAndPolygon(&m, ea, xa, poly, xb);
            else
                b2CollidePolygons(&m, static_cast<const b2PolygonShape*>(sa), xa, poly, xb);
            break;
        }
        default:
            return 0;  // edges do not collide with edges
    }
    if (m.pointCount == 0) return 0;
    wm.Initialize(&m, xa, sa->m_radius, xb, sb->m_radius);
    if (swap) wm.normal = -wm.normal;
    return m.pointCount;
}

}  // namespace

void ContactTracker::Touch(Collider* x, Collider* y, bool trigger, const b2WorldManifold* wm,
                           int points) {
    bool swap = x->id() > y->id();
    Collider* a = swap ? y : x;
    Collider* b = swap ? x : y;
    uint64_t key = uint64_t(a->id()) << 33 | uint64_t(b->id()) << 1 | uint64_t(trigger);
    Pair& p = pairs_[key];
    if (!p.a) {
        p.a = a;
        p.b = b;
        p.trigger = trigger;
    }
    if (p.seen) return;  // several shapes of one pair touch: the first one speaks for all
    p.seen = true;
    p.points = wm ? std::min(points, 2) : 0;
    if (wm) {
        p.manifold = *wm;
        if (swap) p.manifold.normal = -wm->normal;
    }
}

void ContactTracker::FindKinematicPairs(Physics2D& ph, b2Body* body) {
    const b2BroadPhase& bp = ph.world_.GetContactManager().m_broadPhase;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            struct Query {
                ContactTracker* self;
                Physics2D* ph;
                const b2BroadPhase* bp;
                b2Fixture* f;
                int child;
                bool QueryCallback(int32 id) {
                    auto* proxy = static_cast<b2FixtureProxy*>(bp->GetUserData(id));
                    b2Fixture* g = proxy->fixture;
                    b2Body* other = g->GetBody();
                    if (other == f->GetBody() || other->GetType() == b2_dynamicBody) return true;
                    if (!ph->FixturesCollide(*f, *g)) return true;
                    Collider* a = FixtureCollider(*f);
                    Collider* b = FixtureCollider(*g);
                    if (f->IsSensor() || g->IsSensor()) {
                        if (b2TestOverlap(f->GetShape(), child, g->GetShape(), proxy->childIndex,
                                          f->GetBody()->GetTransform(), other->GetTransform()))
                            self->Touch(a, b, true, nullptr, 0);
                        return true;
                    }
                    b2WorldManifold wm;
                    if (int n = Collide(f, child, g, proxy->childIndex, wm))
                        self->Touch(a, b, false, &wm, n);
                    return true;
                }
            } q{this, &ph, &bp, f, child};
            bp.Query(&q, f->GetAABB(child));
        }
    }
}

void ContactTracker::Update(Physics2D& ph) {
    for (auto& [key, p] : pairs_) p.seen = false;
    for (b2Contact* c = ph.world_.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        Collider* a = FixtureCollider(*fa);
        Collider* b = FixtureCollider(*fb);
        if (!a || !b || a == b) continue;
        if (fa->IsSensor() || fb->IsSensor()) {
            Touch(a, b, true, nullptr, 0);
            continue;
        }
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        Touch(a, b, false, &wm, c->GetManifold()->pointCount);
    }
    for (Rigidbody2D* rb : ph.bodies_)
        if (rb->body_ && rb->body_->IsEnabled() && rb->bodyType() == RigidbodyType2D::Kinematic)
            FindKinematicPairs(ph, rb->body_);
    events_.clear();
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Pair& p = it->second;
        if (p.seen) {
            events_.push_back({p.entered ? Kind::Stay : Kind::Enter, it->first, p});
            p.entered = true;
            ++it;
        } else {
            events_.push_back({Kind::Exit, it->first, p});
            it = pairs_.erase(it);
        }
    }
}

Collision ContactTracker::Report(const Pair& p, bool sideA) const {
    Collider* self = sideA ? p.a : p.b;
    Collider* other = sideA ? p.b : p.a;
    Collision c;
    c.collider = other;
    c.otherCollider = self;
    c.rigidbody = other->rb_;
    c.otherRigidbody = self->rb_;
    c.object = other->object;
    // Velocities from before the step: after it the contact has already stopped them.
    Vec2 vs = self->rb_ ? self->rb_->preStepVelocity_ : Vec2{};
    Vec2 vo = other->rb_ ? other->rb_->preStepVelocity_ : Vec2{};
    c.relativeVelocity = vo - vs;
    // The manifold's normal runs from a to b; the receiver is told the one pointing at it.
    b2Vec2 n = sideA ? -p.manifold.normal : p.manifold.normal;
    c.contactCount = p.points;
    for (int i = 0; i < p.points; ++i)
        c.contacts[i] = {{p.manifold.points[i].x, p.manifold.points[i].y},
                         {n.x, n.y},
                         p.manifold.separations[i]};
    return c;
}

void ContactTracker::Send(Event& e, bool sideA) {
    Collider* self = sideA ? e.pair.a : e.pair.b;
    Object* targets[2] = {self->object, nullptr};
    if (self->rb_ && self->rb_->object != self->object) targets[1] = self->rb_->object;
    Collision report;
    if (!e.pair.trigger) report = Report(e.pair, sideA);
    if (e.kind == Kind::Exit) report.contactCount = 0;
    for (Object* t : targets) {
        if (!t) continue;
        for (size_t i = 0; i < t->components().size(); ++i) {
            Component* comp = t->components()[i].get();
            if (!comp->isActiveAndEnabled()) continue;
            Collider* other = sideA ? e.pair.b : e.pair.a;
            if (e.pair.trigger) {
                if (e.kind == Kind::Enter)
                    comp->OnTriggerEnter(other);
                else if (e.kind == Kind::Stay)
                    comp->OnTriggerStay(other);
                else
                    comp->OnTriggerExit(other);
            } else {
                if (e.kind == Kind::Enter)
                    comp->OnCollisionEnter(report);
                else if (e.kind == Kind::Stay)
                    comp->OnCollisionStay(report);
                else
                    comp->OnCollisionExit(report);
            }
            if (!e.pair.a || !e.pair.b) return;  // a callback destroyed one side
        }
    }
}

void ContactTracker::Deliver() {
    for (size_t i = 0; i < events_.size(); ++i) {
        Event& e = events_[i];
        if (!e.pair.a) continue;
        // A collider switched off by an earlier callback of this step reports no more
        // beginnings (a pick-up is not collected twice); a beginning it never reported
        // gets no end either.
        if (e.kind != Kind::Exit &&
            (!e.pair.a->isActiveAndEnabled() || !e.pair.b->isActiveAndEnabled())) {
            if (e.kind == Kind::Enter) pairs_.erase(e.key);
            continue;
        }
        Send(e, true);
        if (e.pair.a) Send(e, false);
    }
    events_.clear();
}

void ContactTracker::Forget(const Collider* c) {
    for (auto it = pairs_.begin(); it != pairs_.end();)
        it = (it->second.a == c || it->second.b == c) ? pairs_.erase(it) : std::next(it);
    for (Event& e : events_)
        if (e.pair.a == c || e.pair.b == c) e.pair.a = e.pair.b = nullptr;
}

}  // namespace eng
