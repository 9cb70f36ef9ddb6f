// A ledge or wall face: it takes an archer only when it arrives from one of the listed sides,
// and can snap the archer onto its anchor line.
#pragma once

#include <vector>

#include "archer/Contact.h"

namespace eng {
class Object;
}

namespace Lyren {

class SurfaceContact : public Contact {
  public:
    enum class Direction { Up = 0, Down = 1, Left = 2, Right = 3 };

    eng::Object* anchorPoint = nullptr;
    bool snapX = false;
    bool snapY = false;
    Direction Up = Direction::Up;
    Direction Down = Direction::Down;
    Direction Left = Direction::Left;
    Direction Right = Direction::Right;
    std::vector<Direction> directions;

    eng::Vec3 GetHitchPosition(const Archer& archer) const override;
    eng::Vec3 GetTeleportPosition(const Archer& archer) const override;
    bool CanHitch(const Archer& archer) const override;
    // The rule itself, for a motion over one physics step.
    bool Accepts(eng::Vec2 velocity) const;

  private:
    bool Lists(Direction d) const;
    eng::Vec3 AnchorPosition() const;
};

}  // namespace Lyren
