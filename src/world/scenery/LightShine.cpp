/*
 * Spins a light by a fixed angle each physics step. Begin draws a new angle and speed whenever it
 * runs, from both OnEnable and Start, so a speed set beforehand is replaced.
 */
#include "world/scenery/LightShine.h"

#include "engine/Object.h"
#include "engine/Random.h"
#include "frame/Helpers.h"
#include "world/scenery/Upright.h"

namespace Lyren {

void LightShine::Awake() {
    startSpeed = speed;
}

void LightShine::OnEnable() {
    Begin();
}

void LightShine::Start() {
    Begin();
}

void LightShine::Begin() {
    eng::Object* o = light ? light : object;
    startingAngle = float(eng::Random::Range(0, 360));
    speed = startSpeed = eng::Random::Range(1.f, 2.f);
    SetUp(*o, Helpers::RotateVector({0, 1}, startingAngle));
}

void LightShine::FixedUpdate() {
    eng::Object* o = light ? light : object;
    // Turns on from the current direction, so the steps add up without a stored angle.
    const eng::Vec2 up = o->TransformDirection({0, 1});
    SetUp(*o, Helpers::RotateVector(up, speed));
}

}  // namespace Lyren
