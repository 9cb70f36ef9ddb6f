/*
 * Moves each bird in a straight line and picks its wing picture from a flight time that restarts
 * at every enabling.
 */
#include "story/tutorials/EagleFlock.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/render/SpriteRenderer.h"

namespace Lyren {

void EagleFlock::OnEnable() {
    flown_ = 0;
}

void EagleFlock::Update() {
    const float dt = engine().time.deltaTime;
    flown_ += dt;
    for (Bird& b : birds) {
        if (!b.renderer) continue;
        eng::Object* o = b.renderer->object;
        eng::Vec3 p = o->localPosition;
        o->localPosition = {p.x + b.velocity.x * dt, p.y + b.velocity.y * dt, p.z};
        b.renderer->flipX = b.velocity.x < 0;
        if (!frames.empty()) {
            // With 4 frames, 0.5 seconds at 12 a second plus a phase of 1 gives 7, so picture 3.
            const auto i = size_t(std::max(0.f, flown_ * frameRate + b.phase)) % frames.size();
            b.renderer->sprite = frames[i];
        }
    }
}

}  // namespace Lyren
