/*
 * Turns a two-part light beam and tints both parts alike. Start draws the phase, speed and colour
 * once; Update derives the angle from unscaled time, so the turning doesn't depend on the time
 * scale.
 */
#include "world/scenery/LightBeam.h"

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/Helpers.h"
#include "world/scenery/Upright.h"

namespace Lyren {

eng::Rgba LightBeam::ShiftHue(eng::Rgba c, float shift, float alpha) {
    float h = 0, s = 0, v = 0;
    eng::RGBToHSV(c, h, s, v);
    h += shift;
    // One correction is enough for shifts within -1..1: hue 0.9 moved by 0.3 becomes 1.2, then
    // 0.2.
    if (h < 0) h += 1;
    if (h > 1) h -= 1;
    return eng::HSVToRGB(h, s, v, alpha);
}

void LightBeam::Start() {
    initTime = eng::Random::value() * 1000;
    speed = 10 + 5 * eng::Random::value();
    const eng::Rgba authored = top ? top->color : eng::Rgba::white();
    const float shift = eng::Random::Range(-0.5f, 0.5f);
    colour = ShiftHue(authored, shift, eng::Random::value() * 0.5f);
    Paint(colour);
}

void LightBeam::Update() {
    const float angle = (initTime + engine().time.unscaledTime) * speed;
    SetUp(*object, Helpers::RotateVector({0, 1}, angle));
    if (wrapper) {
        // Starts from the stored colour each frame; fading the renderer's own colour would
        // multiply the alpha again and again.
        eng::Rgba c = colour;
        c.a *= wrapper->alpha;
        Paint(c);
    }
}

void LightBeam::Paint(eng::Rgba c) {
    if (top) top->color = c;
    if (bottom) bottom->color = c;
}

}  // namespace Lyren
