#include "engine/Object.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace eng {

Object::Object(Engine& engine, std::string n) : name(std::move(n)), engine_(&engine) {}
Object::~Object() = default;

namespace {
Vec2 Rotate(Vec2 v, float deg) {
    if (deg == 0) return v;
    float r = deg * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

Vec3 Object::position() const {
    // One walk up: each ancestor scales, turns and moves the point on its way to the world.
    Vec2 p(localPosition);
    float z = localPosition.z;
    for (const Object* o = parent_; o; o = o->parent_) {
        p = Rotate({p.x * o->localScale.x, p.y * o->localScale.y}, o->localRotation) +
            Vec2(o->localPosition);
        z += o->localPosition.z;
    }
    return {p.x, p.y, z};
}

void Object::SetPosition(Vec3 world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    Vec2 l = parent_->InverseTransformPoint(Vec2(world));
    float z = parent_->localPosition.z;
    for (const Object* o = parent_->parent_; o; o = o->parent_) z += o->localPosition.z;
    localPosition = {l.x, l.y, world.z - z};
}

float Object::rotation() const {
    return parent_ ? parent_->rotation() + localRotation : localRotation;
}
void Object::SetRotation(float deg) {
    localRotation = parent_ ? deg - parent_->rotation() : deg;
}

Vec3 Object::lossyScale() const {
    if (!parent_) return localScale;
    Vec3 p = parent_->lossyScale();
    return {p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
}

Vec2 Object::TransformPoint(Vec2 local) const {
    Vec2 scaled{local.x * localScale.x, local.y * localScale.y};
    Vec2 p = Rotate(scaled, localRotation) + Vec2(localPosition);
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec2 Object::InverseTransformPoint(Vec2 world) const {
    Vec2 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = Rotate(p - Vec2(localPosition), -localRotation);
    if (localScale.x == 1 && localScale.y == 1) return p;  // most objects: no divisions
    return {localScale.x != 0 ? p.x / localScale.x : 0, localScale.y != 0 ? p.y / localScale.y : 0};
}

Vec2 Object::TransformDirection(Vec2 local) const {
    return Rotate(local, rotation());
}

void Object::SetParent(Object* p, bool keepWorld) {
    if (p == parent_ || p == this) return;
    Vec3 world;
    float worldRot = 0;
    if (keepWorld) world = position(), worldRot = rotation();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = p;
    if (p) {
        p->children_.push_back(this);
        persistent_ = p->root()->persistent_;
    }
    if (keepWorld) {
        SetPosition(world);
        SetRotation(worldRot);
    }
    RefreshActive(p ? p->activeInHierarchy_ : true);
}

void Object::SetInterpolated(bool on) {
    if (interpolated_ == on) return;
    interpolated_ = on;
    hasStepPose_ = stepPoseGiven_ = false;
    ownDrawOffset_ = {};
    if (on)
        engine_->interpolated_.push_back(this);
    else
        std::erase(engine_->interpolated_, this);
}

void Object::SetStepPose(Vec2 world) {
    givenPose_ = world;
    stepPoseGiven_ = true;
}

Vec2 Object::drawOffset() const {
    Vec2 d;
    for (const Object* o = this; o; o = o->parent_) d += o->ownDrawOffset_;
    return d;
}

Object* Object::Find(std::string_view n) const {
    for (Object* c : children_)
        if (c->name == n) return c;
    return nullptr;
}

Object* Object::FindDeep(std::string_view n) const {
    for (Object* c : children_) {
        if (c->name == n) return c;
        if (Object* d = c->FindDeep(n)) return d;
    }
    return nullptr;
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

bool Object::IsChildOf(const Object* a) const {
    for (const Object* o = this; o; o = o->parent_)
        if (o == a) return true;
    return false;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Walks the hierarchy after a change of active state, calling Awake/OnEnable on the way up and
// OnDisable on the way down, and stopping routines of objects that were switched off.
void Object::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->destroyed_) continue;
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy_) {
                c->enabledCalled_ = true;
                c->OnEnable();
            }
        }
    } else {
        for (auto& c : components_) {
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
        }
        engine_->StopRoutinesOfObject(this);
    }
    // By index: a callback may add children (they join with the right state already); no copy,
    // so switching pooled objects on and off doesn't allocate.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(activeInHierarchy_);
}

void Object::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object = this;
    components_.push_back(std::move(c));
    componentKeys_.push_back(raw->typeKey_);
    engine_->Register(raw);
    if (activeInHierarchy_) {
        raw->awoken_ = true;
        raw->Awake();
        if (raw->enabled_ && activeInHierarchy_ && !raw->destroyed_) {
            raw->enabledCalled_ = true;
            raw->OnEnable();
        }
    }
}

bool Object::Deliver(std::string_view method, const std::any& arg) {
    bool any = false;
    // Index loop: a receiver may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->destroyed_ && c->OnMessage(method, arg)) any = true;
    }
    return any;
}

bool Object::SendMessage(std::string_view method, const std::any& arg, bool required) {
    bool any = Deliver(method, arg);
    if (!any && required) LogErrorF("SendMessage {} has no receiver on '{}'", method, name);
    return any;
}

bool Object::SendMessageUpwards(std::string_view method, const std::any& arg, bool required) {
    bool any = false;
    for (Object* o = this; o; o = o->parent_) any |= o->Deliver(method, arg);
    if (!any && required) LogErrorF("SendMessageUpwards {} has no receiver on '{}'", method, name);
    return any;
}

bool Object::BroadcastMessage(std::string_view method, const std::any& arg, bool required) {
    bool any = Deliver(method, arg);
    auto kids = children_;
    for (Object* ch : kids) any |= ch->BroadcastMessage(method, arg, false);
    if (!any && required) LogErrorF("BroadcastMessage {} has no receiver on '{}'", method, name);
    return any;
}

// Component members that need the engine.

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (!object || !object->activeInHierarchy() || destroyed_) return;
    if (e && !enabledCalled_) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        enabledCalled_ = true;
        OnEnable();
    } else if (!e && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object && object->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine r) {
    return engine().StartRoutine(this, std::move(r));
}
void Component::StopRoutine(RoutineHandle h) {
    engine().StopRoutine(h);
}
void Component::StopAllRoutines() {
    engine().StopRoutinesOf(this);
}

}  // namespace eng
