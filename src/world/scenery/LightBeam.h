// A beam of light slowly turning about its middle, in a colour of its own: the hue of the upper
// part's authored colour moved at random, at a random strength. Beams that share a wrapper fade
// together with it.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {
class SpriteRenderer;
}

namespace Lyren {

class LightBeamWrapper : public eng::Component {
  public:
    float alpha = 1;  // set by an animation, or authored
};

class LightBeam : public eng::Component {
  public:
    eng::SpriteRenderer* top = nullptr;
    eng::SpriteRenderer* bottom = nullptr;
    float initTime = 0;
    float speed = 10;  // degrees per second
    eng::Rgba colour = eng::Rgba::white();
    LightBeamWrapper* wrapper = nullptr;

    // `c`'s hue moved by `shift` (wrapped into 0..1), its saturation and value kept.
    static eng::Rgba ShiftHue(eng::Rgba c, float shift, float alpha);

    void Start() override;
    void Update() override;

  private:
    void Paint(eng::Rgba c);
};

}  // namespace Lyren
