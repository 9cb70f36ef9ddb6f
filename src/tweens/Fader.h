// A full-screen fade of one sprite: FadeOut darkens the picture along `outCurve`, FadeIn
// clears it along `inCurve` (opacity over the fade's normalised time), in 0.5 real seconds, so
// fades go on while game time is frozen. Runs through the scene's GlobalAnimator.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Curve.h"
#include "engine/Math.h"
#include "tweens/SimpleAnimation.h"

namespace eng {
class Engine;
class Object;
class SpriteRenderer;
}  // namespace eng

namespace Lyren {

class Fader : public eng::Component {
  public:
    eng::Curve inCurve;
    eng::Curve outCurve;
    eng::SpriteRenderer* renderer = nullptr;  // found on the object when not set
    float duration = 0.5f;                    // real seconds of one fade

    // The covering sprite's opacity; writing keeps the colour it had at creation.
    float alpha() const;
    void alpha(float a);

    void FadeOut();
    void FadeIn();

    // Reads {"inCurve": <curve>, "outCurve": <curve>, "duration": <seconds>} from
    // assets/<path>; a missing or malformed file is logged and leaves the fader as it was.
    bool LoadCurves(const std::string& path);

    void Awake() override;
    void Start() override;
    bool OnMessage(std::string_view method, const std::any& arg) override;

  private:
    void Run(const eng::Curve& curve);

    SimpleAnimation fade;
    eng::Rgba baseColour = eng::Rgba::white();
    bool prepared_ = false;  // `fade` is set up (by Start or an earlier fade)
};

// A fader covering the view of the camera object `parent` (a child of it, so it follows), on
// the "UI" sorting layer, clear until the first FadeOut, with the curves of
// assets/wipes/fade_curves.json.
Fader* BuildFader(eng::Engine& e, eng::Object* parent);

}  // namespace Lyren
