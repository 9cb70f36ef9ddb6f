// Value types of the 2-D physics: body types, materials, ray-cast hits, shape boxes, contact
// reports and distances between colliders.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Math.h"

namespace eng {

class Collider;
class Object;
class Rigidbody2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

enum class ForceMode2D { Force, Impulse };

// Interpolate: the body's object is drawn between its last two physics steps (see
// Object::SetInterpolated).
enum class RigidbodyInterpolation2D { None, Interpolate };

// Shared by value: a collider keeps its own copy, so changing one never surprises another.
struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0.0f;
    bool operator==(const PhysicsMaterial2D&) const = default;
};

struct RaycastHit2D {
    Collider* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
    float fraction = 0;  // of the distance asked for
    explicit operator bool() const { return collider != nullptr; }
};

// An axis-aligned box by its corners, as the physics holds it (never rounded through a size).
struct Bounds2D {
    Vec2 lowerBound, upperBound;
    bool operator==(const Bounds2D&) const = default;
};

struct ContactPoint2D {
    Vec2 point;
    Vec2 normal;  // points from the other collider toward the one receiving the report
    float separation = 0;
};

// What OnCollisionEnter/Stay/Exit receive. As in the usual engines, `collider` is the other
// side's collider and `otherCollider` the receiver's own.
struct Collision {
    Collider* collider = nullptr;
    Collider* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;       // attached to `collider`, if any
    Rigidbody2D* otherRigidbody = nullptr;  // attached to `otherCollider`, if any
    Object* object = nullptr;               // `collider`'s object
    Vec2 relativeVelocity;                  // of the other side, seen from the receiver
    int contactCount = 0;
    std::array<ContactPoint2D, 2> contacts{};
};

struct ColliderDistance2D {
    Vec2 pointA, pointB;  // closest points on the first and on the second collider
    Vec2 normal;          // from A toward B
    float distance = 0;   // 0 when they overlap
    bool isOverlapped = false;
    bool isValid = false;
};

}  // namespace eng
