#include "engine/physics/Collider.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstring>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/CompositeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace eng {

Collider::~Collider() = default;

uint64_t Collider::Key() const {
    uint64_t h = 0x51ed27u;
    h = Mix(h, offset.x);
    h = Mix(h, offset.y);
    h = Mix(h, material.friction);
    h = Mix(h, material.bounciness);
    h = Mix(h,
            uint64_t(isTrigger) | uint64_t(usedByComposite) << 1 | uint64_t(usedByEffector) << 2);
    return Mix(h, ShapeKey());
}

Rigidbody2D* Collider::attachedRigidbody() const {
    if (resolved_) return rb_;
    return object ? object->GetComponentInParent<Rigidbody2D>() : nullptr;
}

b2Body* Collider::body() const {
    return rb_ ? rb_->body_ : ownBody_;
}

void Collider::Awake() {
    physics_ = &engine().GetModule<Physics2D>();
    id_ = physics_->NextId();
}

void Collider::OnEnable() {
    physics_->ListCollider(this);
    physics_->MarkPending(this);
}

void Collider::OnDisable() {
    physics_->UnlistCollider(this);
    Teardown();
}

void Collider::WarnOnce(const char* what) const {
    if (warned_) return;
    warned_ = true;
    LogWarningF("Collider on '{}' {}", object ? object->name : "?", what);
}

void Collider::DestroyFixtures() {
    if (fixtures_.empty()) return;
    b2Body* b = body();
    // Newest first: a body finds the fixture to remove by walking its list from the newest.
    for (auto it = fixtures_.rbegin(); it != fixtures_.rend(); ++it) b->DestroyFixture(*it);
    fixtures_.clear();
    physics_->Changed();
    if (rb_) rb_->ApplyMass();
}

void Collider::Teardown() {
    DestroyFixtures();
    if (composite_) composite_->RemoveSource(this);
    composite_ = nullptr;
    if (rb_) std::erase(rb_->colliders_, this);
    rb_ = nullptr;
    if (ownBody_) physics_->world_.DestroyBody(ownBody_);
    ownBody_ = nullptr;
    resolved_ = built_ = false;
    physics_->Changed();
}

void Collider::Resolve() {
    Rigidbody2D* rb = physics_->BodyAbove(object);
    if (rb && !rb->body_) rb = nullptr;  // not awake yet: cannot happen under an active object
    CompositeCollider2D* comp = nullptr;
    if (usedByComposite && rb && !IsComposite()) {
        comp = physics_->CompositeOn(rb);
        if (comp && !comp->isActiveAndEnabled()) comp = nullptr;
    }
    attachEpoch_ = physics_->attachEpoch_;
    if (resolved_ && rb == rb_ && comp == composite_) return;
    DestroyFixtures();
    if (composite_) composite_->RemoveSource(this);
    if (rb_) std::erase(rb_->colliders_, this);
    rb_ = rb;
    composite_ = comp;
    if (rb_) rb_->colliders_.push_back(this);
    if (composite_) composite_->AddSource(this);
    if (rb_ && ownBody_) {
        physics_->world_.DestroyBody(ownBody_);
        ownBody_ = nullptr;
    }
    if (!rb_ && !ownBody_) {
        b2BodyDef def;
        def.type = b2_staticBody;
        Vec3 p = object->position();
        ownPos_ = {p.x, p.y};
        ownRot_ = object->rotation();
        def.position.Set(p.x, p.y);
        def.angle = ownRot_ * kDeg2Rad;
        ownBody_ = physics_->world_.CreateBody(&def);
    }
    resolved_ = true;
    built_ = false;
    physics_->Changed();
}

void Collider::Sync() {
    pending_ = false;
    uint64_t key = Key();
    Affine2 rel;
    uint64_t hash = 0;
    bool ok = resolved_ && AffineToAncestor(object, rb_ ? rb_->object : nullptr, rel, hash);
    if (!ok || hash != chainHash_ || attachEpoch_ != physics_->attachEpoch_ || key != appliedKey_) {
        Resolve();
        AffineToAncestor(object, rb_ ? rb_->object : nullptr, rel, hash);
        chainHash_ = hash;
    }
    Affine2 m;
    if (rb_) {
        m = rb_->linear_ * rel;
    } else {
        // A body of its own sits at the object's origin, turned with it.
        float rot = object->rotation();
        if (!(rel.t == ownPos_) || rot != ownRot_) {
            ownPos_ = rel.t;
            ownRot_ = rot;
            ownBody_->SetTransform(b2Vec2(rel.t.x, rel.t.y), rot * kDeg2Rad);
            physics_->Changed();
        }
        m = Affine2::Rotation(-rot) * rel;
        m.t = {};
    }
    if (!built_ || key != appliedKey_ || !m.Near(applied_)) {
        applied_ = m;
        appliedKey_ = key;
        Rebuild();
    } else if (object->layer != appliedLayer_ || filterEpoch_ != physics_->filterEpoch_) {
        Refilter();
    }
}

void Collider::Rebuild() {
    DestroyFixtures();
    TakeLayer();
    built_ = true;
    if (composite_) {
        composite_->MarkDirty();
        return;
    }
    if (b2Body* b = body()) {
        CreateFixtures(b);
        if (rb_) rb_->ApplyMass();
    }
}

void Collider::TakeLayer() {
    if (object->layer < 0 || object->layer > 31)
        WarnOnce("is on a layer outside 0..31; it acts on layer 0");
    appliedLayer_ = object->layer;
    filterEpoch_ = physics_->filterEpoch_;
}

void Collider::Refilter() {
    TakeLayer();
    for (b2Fixture* f : fixtures_) f->SetFilterData(FixtureFilter(appliedLayer_));
    physics_->Changed();
}

void Collider::CreateFixtures(b2Body* b) {
    // One list for every collider's building, so that placing colliders allocates nothing.
    ShapeList& shapes = physics_->shapeScratch_;
    shapes.Clear();
    BuildShapes(applied_, shapes);
    for (const auto& p : shapes.polygons) AddFixture(b, p);
    for (const auto& c : shapes.circles) AddFixture(b, c);
}

void Collider::AddFixture(b2Body* b, const b2Shape& shape) {
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = material.friction;
    def.restitution = material.bounciness;
    def.density = 1;
    def.isSensor = isTrigger;
    def.filter = FixtureFilter(object->layer);
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixtures_.push_back(b->CreateFixture(&def));
    physics_->Changed();
}

// ---- queries on this collider alone --------------------------------------------------------

void Collider::QueryShapes(ShapeList& out, b2Transform& xf) const {
    Affine2 w;
    uint64_t h;
    AffineToAncestor(object, nullptr, w, h);
    BuildShapes(w, out);
    xf.SetIdentity();
}

namespace {
template <class F>
void EachShape(const ShapeList& s, F&& f) {
    for (const auto& p : s.polygons) f(static_cast<const b2Shape&>(p));
    for (const auto& c : s.circles) f(static_cast<const b2Shape&>(c));
}
}  // namespace

bool Collider::OverlapPoint(Vec2 p) const {
    if (!isActiveAndEnabled()) return false;
    ShapeList s;
    b2Transform xf;
    QueryShapes(s, xf);
    bool hit = false;
    EachShape(s, [&](const b2Shape& sh) { hit = hit || ShapeTestPoint(sh, xf, b2Vec2(p.x, p.y)); });
    return hit;
}

Rect2 Collider::bounds() const {
    ShapeList s;
    b2Transform xf;
    QueryShapes(s, xf);
    bool any = false;
    b2AABB box;
    EachShape(s, [&](const b2Shape& sh) {
        b2AABB b = ShapeBounds(sh, 0, xf);
        if (any)
            box.Combine(b);
        else
            box = b;
        any = true;
    });
    if (!any) {
        Vec3 p = object->position();
        return {p.x, p.y, 0, 0};
    }
    return {box.lowerBound.x, box.lowerBound.y, box.upperBound.x - box.lowerBound.x,
            box.upperBound.y - box.lowerBound.y};
}

Vec2 Collider::ClosestPoint(Vec2 p) const {
    ShapeList s;
    b2Transform xf;
    QueryShapes(s, xf);
    b2Vec2 point(p.x, p.y), best = point;
    float bestDist = b2_maxFloat;
    b2CircleShape dot;  // the point, as a shape of no size
    dot.m_radius = 0;
    const b2Transform at(point, b2Rot(0));
    EachShape(s, [&](const b2Shape& sh) {
        if (ShapeTestPoint(sh, xf, point)) {
            bestDist = 0;
            best = point;
            return;
        }
        b2DistanceOutput out = ShapeDistance(sh, 0, xf, dot, 0, at);
        if (out.distance < bestDist) bestDist = out.distance, best = out.pointA;
    });
    return {best.x, best.y};
}

ColliderDistance2D Collider::Distance(const Collider& other) const {
    ColliderDistance2D r;
    ShapeList sa, sb;
    b2Transform xa, xb;
    QueryShapes(sa, xa);
    other.QueryShapes(sb, xb);
    float best = b2_maxFloat;
    EachShape(sa, [&](const b2Shape& a) {
        EachShape(sb, [&](const b2Shape& b) {
            b2DistanceOutput out = ShapeDistance(a, 0, xa, b, 0, xb);
            if (out.distance >= best) return;
            best = out.distance;
            r.pointA = {out.pointA.x, out.pointA.y};
            r.pointB = {out.pointB.x, out.pointB.y};
            r.isValid = true;
        });
    });
    if (!r.isValid) return r;
    r.distance = best;
    r.isOverlapped = best <= 0;
    r.normal = (r.pointB - r.pointA).Normalized();
    return r;
}

}  // namespace eng
