// What a plan needs to know of whoever flies it, as plain values: the archer fills it from
// herself, the jump search and the tests from whatever they plan for. The planner sits below the
// archer and her contacts, so it knows a contact only by its scene object, and asks `isContact`
// which colliders met on the contact layer belong to one.
#pragma once

#include "engine/physics/PhysicsTypes.h"

namespace eng {
class Collider;
class Object;
}  // namespace eng

namespace Lyren {

struct Flier {
    // Every bounce is planned with these: the body's mass and its collider's material.
    float mass = 1;
    float friction = eng::PhysicsMaterial2D{}.friction;
    float bounciness = eng::PhysicsMaterial2D{}.bounciness;
    // The object of the contact the flight starts from: flying through it again is no success.
    const eng::Object* startContact = nullptr;
    // Whether a collider of the contact layer is a contact's; unset, every one is.
    bool (*isContact)(const eng::Collider& c) = nullptr;
};

}  // namespace Lyren
