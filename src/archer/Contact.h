// A place where the archer can come to rest. Its circle on the "Solution" layer is what a flight
// segment finds; the contact then decides whether it takes an archer arriving with its present
// motion and where the archer goes. The contact launched from is timed out for a moment so the
// flight can't fall straight back onto it.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {
class CircleCollider2D;
class Collider;
class PointEffector2D;
}  // namespace eng

namespace Lyren {

class Archer;

class Contact : public eng::Component {
  public:
    // How long a contact stays out of reach after the archer leaves it, scaled seconds.
    static constexpr float kTimeout = 0.2f;

    eng::CircleCollider2D* col = nullptr;  // found on the same object at creation when unset
    Contact* connectingContact = nullptr;
    std::vector<Contact*> connectedContacts;
    bool reached = false;
    bool timedOut = false;
    float disabledTime = 0;  // frame clock when the timeout began
    eng::PointEffector2D* pointEffector = nullptr;
    bool allowEffector = true;

    bool active() const { return !timedOut; }
    eng::Vec2 position() const;

    virtual void Connect(Contact* f);
    virtual eng::Vec3 GetHitchPosition(const Archer& archer) const;
    virtual eng::Vec3 GetTeleportPosition(const Archer& archer) const;
    virtual bool CanHitch(const Archer& archer) const;

    void TimeOut();
    void BlockEffector() { allowEffector = false; }
    float DistanceToArcher() const;

    void Awake() override;
    void FixedUpdate() override;

    // The contact whose collider `c` is, or null.
    static Contact* Of(const eng::Collider* c);
    // The contact of the first "Solution" collider on the segment; null when nothing is there or
    // what is there belongs to no contact.
    static Contact* OnSegment(eng::Vec2 posA, eng::Vec2 posB);
};

}  // namespace Lyren
