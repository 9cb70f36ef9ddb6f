/*
 * Moves a mist band sideways in its parent's space and sends it back to the right once its right
 * edge passes the left side.
 */
#include "world/scenery/Mist.h"

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/render/SpriteRenderer.h"

namespace Lyren {

namespace {
constexpr float kPixelsPerUnit = 100;
constexpr float kLongestGap = 3;  // units past the right edge a band may wait
}  // namespace

void Mist::Start() {
    if (!renderer) renderer = object->GetComponent<eng::SpriteRenderer>();
    if (renderer && renderer->sprite)
        spriteWidth = float(renderer->sprite->rect.width) * 0.5f / kPixelsPerUnit;
}

void Mist::FixedUpdate() {
    eng::Vec3& p = object->localPosition;
    p.x += speed * engine().time.DeltaTime();
    if (p.x + spriteWidth < -screenwidth / 2) {
        // With a half width of 1 and a screen of 1.92, it leaves below -1.96 and returns between
        // 1.96 and 4.96, still out of view.
        p.x = spriteWidth + screenwidth / 2 + eng::Random::value() * kLongestGap;
        p.z = 0;
    }
}

}  // namespace Lyren
