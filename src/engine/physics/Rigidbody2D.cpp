#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics2D.h"

namespace eng {
namespace {
b2BodyType ToBox2D(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        default:
            return b2_staticBody;
    }
}
}  // namespace

Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::Awake() {
    physics_ = &engine().GetModule<Physics2D>();
    CreateBody();
    physics_->ListBody(this);
    // Colliders already below move onto this body before the next query.
    for (Collider* c : object->GetComponentsInChildren<Collider>()) physics_->MarkPending(c);
}

RigidbodyInterpolation2D Rigidbody2D::interpolation() const {
    return object->interpolated() ? RigidbodyInterpolation2D::Interpolate
                                  : RigidbodyInterpolation2D::None;
}

void Rigidbody2D::SetInterpolation(RigidbodyInterpolation2D i) {
    object->SetInterpolated(i == RigidbodyInterpolation2D::Interpolate);
}

void Rigidbody2D::OnEnable() {
    ApplyEnabled();
}
void Rigidbody2D::OnDisable() {
    ApplyEnabled();
}

void Rigidbody2D::CreateBody() {
    b2BodyDef def;
    def.type = ToBox2D(type_);
    ReadPose();
    def.position.Set(pos_.x, pos_.y);
    def.angle = rot_ * kDeg2Rad;
    def.linearVelocity.Set(velocity_.x, velocity_.y);
    def.angularVelocity = angularVelocity_ * kDeg2Rad;
    def.gravityScale = gravityScale_;
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    def.fixedRotation = freezeRotation_;
    def.enabled = false;  // until OnEnable
    body_ = physics_->world_.CreateBody(&def);
    physics_->Changed();
    ApplyMass();
}

void Rigidbody2D::DestroyBody() {
    if (!body_) return;
    // The colliders give up their fixtures first; they find their new body at the next sync.
    auto cols = colliders_;
    for (Collider* c : cols) {
        c->DestroyFixtures();
        c->rb_ = nullptr;
        c->resolved_ = c->built_ = false;
        physics_->MarkPending(c);
    }
    colliders_.clear();
    physics_->world_.DestroyBody(body_);
    physics_->Changed();
    body_ = nullptr;
}

void Rigidbody2D::ApplyEnabled() {
    if (!body_) return;
    body_->SetEnabled(simulated_ && isActiveAndEnabled());
    physics_->Changed();
}

// Box2D gives the mass from the shapes' areas; ours is set directly, the shapes only place
// the centre and shape the rotational inertia.
void Rigidbody2D::ApplyMass() {
    if (!body_ || type_ != RigidbodyType2D::Dynamic) return;
    body_->ResetMassData();
    b2MassData md;
    body_->GetMassData(&md);
    float c2 = b2Dot(md.center, md.center);
    float inertiaAtCentre = md.I - md.mass * c2;
    float ratio = md.mass > 0 ? mass_ / md.mass : 1;
    md.I = inertiaAtCentre > 0 ? inertiaAtCentre * ratio + mass_ * c2 : 0;
    md.mass = mass_;
    body_->SetMassData(&md);
}

void Rigidbody2D::ReadPose() {
    Affine2 w;
    uint64_t h;
    AffineToAncestor(object, nullptr, w, h);
    pos_ = w.t;
    rot_ = object->rotation();
    linear_ = Affine2::Rotation(-rot_) * w;
    linear_.t = {};
}

void Rigidbody2D::Sync() {
    Vec2 oldPos = pos_;
    float oldRot = rot_;
    ReadPose();
    if (pos_ == oldPos && rot_ == oldRot) return;
    body_->SetTransform(b2Vec2(pos_.x, pos_.y), rot_ * kDeg2Rad);
    physics_->Changed();
    if (type_ != RigidbodyType2D::Static) body_->SetAwake(true);
}

void Rigidbody2D::PrepareStep(float dt) {
    b2Vec2 v = body_->GetLinearVelocity();
    preStepVelocity_ = {v.x, v.y};
    if (!moving_) return;
    savedVelocity_ = {v.x, v.y};
    b2Vec2 d = b2Vec2(moveTarget_.x, moveTarget_.y) - body_->GetPosition();
    if (d.Length() >= 0.99f * b2_maxTranslation) {
        // Box2D caps the motion of one step; a longer move is a jump.
        body_->SetTransform(b2Vec2(moveTarget_.x, moveTarget_.y), body_->GetAngle());
        body_->SetAwake(true);
        return;
    }
    body_->SetLinearVelocity((1.0f / dt) * d);
}

void Rigidbody2D::FinishStep() {
    if (moving_) {
        moving_ = false;
        body_->SetLinearVelocity(b2Vec2(savedVelocity_.x, savedVelocity_.y));
    }
    if (type_ == RigidbodyType2D::Static || !body_->IsEnabled()) return;
    b2Vec2 p = body_->GetPosition();
    float a = body_->GetAngle() * kRad2Deg;
    if (p.x == pos_.x && p.y == pos_.y && a == rot_) return;
    object->SetPosition(Vec3{p.x, p.y, object->position().z});
    if (a != rot_) object->SetRotation(a);
    // What the object now says is what the next sync compares against.
    ReadPose();
}

// ---- settings --------------------------------------------------------------------------------

void Rigidbody2D::SetBodyType(RigidbodyType2D t) {
    if (t == type_) return;
    type_ = t;
    if (!body_) return;
    body_->SetType(ToBox2D(t));
    physics_->Changed();
    ApplyMass();
}

void Rigidbody2D::SetMass(float m) {
    mass_ = std::max(m, 1e-4f);
    ApplyMass();
}

Vec2 Rigidbody2D::velocity() const {
    if (!body_) return velocity_;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    velocity_ = v;
    if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float w) {
    // Box2D would still turn a body without rotational inertia that is given a spin.
    if (freezeRotation_) w = 0;
    angularVelocity_ = w;
    if (body_) body_->SetAngularVelocity(w * kDeg2Rad);
}

void Rigidbody2D::SetGravityScale(float s) {
    gravityScale_ = s;
    if (body_) body_->SetGravityScale(s);
}

void Rigidbody2D::SetDrag(float d) {
    drag_ = d;
    if (body_) body_->SetLinearDamping(d);
}

void Rigidbody2D::SetAngularDrag(float d) {
    angularDrag_ = d;
    if (body_) body_->SetAngularDamping(d);
}

void Rigidbody2D::SetFreezeRotation(bool f) {
    freezeRotation_ = f;
    if (!body_) return;
    body_->SetFixedRotation(f);
    ApplyMass();
}

void Rigidbody2D::SetSimulated(bool s) {
    simulated_ = s;
    ApplyEnabled();
}

Vec2 Rigidbody2D::position() const {
    if (!body_) return pos_;
    b2Vec2 p = body_->GetPosition();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
    return body_ ? body_->GetAngle() * kRad2Deg : rot_;
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
    if (!body_) return pos_;
    b2Vec2 c = body_->GetWorldCenter();
    return {c.x, c.y};
}

void Rigidbody2D::MovePosition(Vec2 p) {
    moving_ = true;
    moveTarget_ = p;
}

void Rigidbody2D::AddForce(Vec2 f, ForceMode2D mode) {
    if (!body_) return;
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulseToCenter(b2Vec2(f.x, f.y), true);
    else
        body_->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
}

bool Rigidbody2D::IsSleeping() const {
    return body_ && !body_->IsAwake();
}
void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

}  // namespace eng
