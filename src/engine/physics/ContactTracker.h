// Enter, stay and exit of touching collider pairs, and their delivery to components. Box2D
// reports only pairs with a dynamic body, so pairs of kinematic bodies with kinematic or
// static ones are found here with a broad-phase query and an overlap test.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <map>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace eng {

class Collider;
class Physics2D;
class Rigidbody2D;

class ContactTracker {
  public:
    // After a world step: which pairs touch now.
    void Update(Physics2D& physics);
    // Calls OnTrigger*/OnCollision* for what Update found; callbacks may change anything.
    void Deliver();
    // A collider is going away: its pairs end without a report.
    void Forget(const Collider* c);

  private:
    enum class Kind { Enter, Stay, Exit };
    struct Pair {
        Collider* a = nullptr;  // lower id
        Collider* b = nullptr;
        bool trigger = false;
        bool seen = false;
        bool entered = false;
        int points = 0;
        b2WorldManifold manifold;  // normal from a to b
    };
    struct Event {
        Kind kind;
        uint64_t key;
        Pair pair;
    };

    // `wm` (normal from x to y) may be null for triggers.
    void Touch(Collider* x, Collider* y, bool trigger, const b2WorldManifold* wm, int points);
    void FindKinematicPairs(Physics2D& physics, b2Body* body);
    void Send(Event& e, bool sideA);
    Collision Report(const Pair& p, bool sideA) const;

    std::map<uint64_t, Pair> pairs_;
    std::vector<Event> events_;
};

}  // namespace eng
