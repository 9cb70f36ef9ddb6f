// A 2-D rigid body: owns the Box2D body that the colliders on its object and below attach
// to. Its mass is set directly (not from the colliders' areas); the colliders only give the
// centre of mass.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/physics/Affine2.h"
#include "engine/physics/PhysicsTypes.h"

class b2Body;

namespace eng {

class Physics2D;

class Rigidbody2D final : public Component {
  public:
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return type_; }
    void SetBodyType(RigidbodyType2D t);
    float mass() const { return mass_; }
    void SetMass(float m);  // keeps the centre of mass
    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float s);
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool f);
    RigidbodyInterpolation2D interpolation() const;
    void SetInterpolation(RigidbodyInterpolation2D i);
    // Off: the body and its colliders leave the simulation and the queries.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool s);

    Vec2 position() const;
    float rotation() const;  // degrees
    Vec2 worldCenterOfMass() const;
    // Moves the body to `p` over the next physics step (through its velocity, so that it
    // pushes what is in the way), then stops it again.
    void MovePosition(Vec2 p);
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    bool IsSleeping() const;
    void WakeUp();

    b2Body* body() const { return body_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Physics2D;
    friend class Collider;
    friend class CompositeCollider2D;
    friend class ContactTracker;

    void CreateBody();
    void DestroyBody();
    void ApplyEnabled();
    void ApplyMass();
    void Sync();                 // object transform -> body
    void PrepareStep(float dt);  // pending MovePosition
    void FinishStep();           // body -> object transform
    void ReadPose();

    Physics2D* physics_ = nullptr;
    b2Body* body_ = nullptr;
    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    float mass_ = 1;
    Vec2 velocity_;
    float angularVelocity_ = 0;
    float gravityScale_ = 1;
    float drag_ = 0, angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    bool simulated_ = true;
    bool moving_ = false;
    Vec2 moveTarget_;
    Vec2 savedVelocity_;
    Vec2 preStepVelocity_;
    // The pose last exchanged with the object, and the body frame's stretch.
    Vec2 pos_;
    float rot_ = 0;
    Affine2 linear_;
    std::vector<Collider*> colliders_;
    int listIndex_ = -1;
};

}  // namespace eng
