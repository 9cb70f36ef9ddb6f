// Uniform random numbers from one re-seedable generator, 2-D Perlin noise and colour-space
// conversion.
#pragma once

#include <cstdint>

#include "engine/Math.h"

namespace eng {

class Random {
  public:
    static void InitState(uint32_t seed);
    static float value();                         // [0, 1]
    static float Range(float min, float max);     // [min, max]
    static int Range(int min, int maxExclusive);  // [min, max); min when max <= min
    static Vec2 insideUnitCircle();
};

// Smooth noise in [0, 1] (values may stray slightly outside, as the engine's does).
float PerlinNoise(float x, float y);

// h, s, v in [0, 1].
void RGBToHSV(Rgba c, float& h, float& s, float& v);
Rgba HSVToRGB(float h, float s, float v, float alpha = 1);

}  // namespace eng
