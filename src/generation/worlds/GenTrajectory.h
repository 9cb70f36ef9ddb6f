// A generated jump as the exact ballistic arc: where it is at a time and how far it moves in a
// physics step. Positions are relative to the screen's lower-left block corner.
#pragma once

#include "engine/Math.h"

namespace Lyren {

struct GenTrajectory {
    // The physics module's gravity and step: the generator runs without an engine, and a world
    // must not depend on whichever engine happens to be current.
    static constexpr eng::Vec2 g{0, -9.81f};
    static constexpr float step = 0.02f;

    eng::Vec2 initPos, initVel;
    float time = 0;

    GenTrajectory() = default;
    GenTrajectory(eng::Vec2 pos_, eng::Vec2 vel_, float time_)
        : initPos(pos_), initVel(vel_), time(time_) {}

    eng::Vec2 ProjectPosition(float t) const { return initPos + initVel * t + g * (0.5f * t * t); }
    // The displacement over the one step from `t`.
    eng::Vec2 ProjectVelocity(float t) const {
        return ProjectPosition(t + step) - ProjectPosition(t);
    }
    // A point `length` off the arc at `t`, at `angle` degrees counter-clockwise from the motion.
    eng::Vec2 GetWhisker(float t, float length, float angle) const;
};

}  // namespace Lyren
