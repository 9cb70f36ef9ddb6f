/*
 * Finds points beside a jump's arc by turning its unit direction of motion.
 */
#include "generation/worlds/GenTrajectory.h"

#include "frame/Helpers.h"

namespace Lyren {

eng::Vec2 GenTrajectory::GetWhisker(float t, float length, float angle) const {
    return ProjectPosition(t) +
           Helpers::RotateVector(ProjectVelocity(t).Normalized(), angle) * length;
}

}  // namespace Lyren
