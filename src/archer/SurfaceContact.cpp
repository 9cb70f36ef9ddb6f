#include "archer/SurfaceContact.h"

#include <algorithm>

#include "archer/Archer.h"
#include "engine/Object.h"

namespace Lyren {

bool SurfaceContact::Lists(Direction d) const {
    return std::find(directions.begin(), directions.end(), d) != directions.end();
}

eng::Vec3 SurfaceContact::AnchorPosition() const {
    return anchorPoint ? anchorPoint->position() : object->position();
}

eng::Vec3 SurfaceContact::GetHitchPosition(const Archer& archer) const {
    eng::Vec3 a = AnchorPosition(), p = archer.object->position();
    return {snapX ? a.x : p.x, snapY ? a.y : p.y, 0};
}

eng::Vec3 SurfaceContact::GetTeleportPosition(const Archer&) const {
    return AnchorPosition();
}

bool SurfaceContact::CanHitch(const Archer& archer) const {
    return Accepts(archer.velocity());
}

// Only the first listed direction in this priority is consulted, whatever the list's order: a
// ledge that lists Up and Left takes falling archers only.
bool SurfaceContact::Accepts(eng::Vec2 v) const {
    if (Lists(Direction::Up)) return v.y < 0;
    if (Lists(Direction::Down)) return v.y > 0;
    if (Lists(Direction::Left)) return v.x < 0;
    if (Lists(Direction::Right)) return v.x > 0;
    return true;
}

}  // namespace Lyren
