#include "frame/CustomTimeBody.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace Lyren {

eng::Event<> CustomTimeBody::pauseTime;
eng::Event<> CustomTimeBody::resumeTime;

void CustomTimeBody::scale(float v) {
    if (!body) {
        _scale = std::fabs(v);
        return;
    }
    if (!first) {
        body->SetMass(body->mass() * _scale);
        body->SetVelocity(body->velocity() / _scale);
        body->SetAngularVelocity(body->angularVelocity() / _scale);
    }
    first = false;
    _scale = std::fabs(v);
    body->SetMass(body->mass() / _scale);
    body->SetVelocity(body->velocity() * _scale);
    body->SetAngularVelocity(body->angularVelocity() * _scale);
}

eng::Vec3 CustomTimeBody::velocity() const {
    if (!body) return {};
    eng::Vec2 v = body->velocity() / _scale;
    return {v.x, v.y, 0};
}

void CustomTimeBody::velocity(eng::Vec3 v) {
    if (body) body->SetVelocity(eng::Vec2(v.x, v.y) * _scale);
    _uVelocityX = v.x;
    _uVelocityY = v.y;
}

void CustomTimeBody::Pause() {
    if (!object->activeInHierarchy()) return;
    _paused = true;
    oldScale = _scale;
    scale(1e-6f);  // not 0: the next change of scale divides by it
}

void CustomTimeBody::Resume() {
    if (!object->activeInHierarchy()) return;
    _paused = false;
    scale(oldScale);
}

void CustomTimeBody::AddForce(eng::Vec3 force) {
    if (!body) return;
    float dt = engine().time.fixedDeltaTime;
    eng::Vec3 u = velocity();
    float m = body->mass();
    eng::Vec3 next = u + force / m * dt * _scale;
    velocity(next);
}

void CustomTimeBody::Awake() {
    if (!body) body = object->GetComponent<eng::Rigidbody2D>();
    if (!body) {
        eng::LogErrorF("CustomTimeBody on '{}' has no rigid body", object->name);
        return;
    }
    _gravityScale = body->gravityScale();
    scale(_scale);
    if (pauseable) {
        pauseTime.AddListener(this, [this] { Pause(); });
        resumeTime.AddListener(this, [this] { Resume(); });
    }
}

void CustomTimeBody::OnDestroy() {
    if (pauseable) {
        pauseTime.RemoveListener(this);
        resumeTime.RemoveListener(this);
    }
}

void CustomTimeBody::Update() {
    _time += engine().time.deltaTime * _scale;
}

void CustomTimeBody::FixedUpdate() {
    if (!body) return;
    body->SetGravityScale(0);
    if (body->bodyType() == eng::RigidbodyType2D::Kinematic) return;
    eng::Vec2 g = engine().GetModule<eng::Physics2D>().gravity();
    float dt = engine().time.fixedDeltaTime;
    body->SetVelocity(body->velocity() + g * (_gravityScale * dt * _scale));
}

}  // namespace Lyren
