// A fade of one mixer parameter along an authored curve on the real-time clock, so that music
// fades go on while the game stands still. It keeps the shape of the game's tween with a custom
// curve: value = start + curve(t) · (target − start), t the run's normalised time.
// TODO(tweens): becomes a SimpleAnimation run through the GlobalAnimator once those exist.
#pragma once

#include "engine/Curve.h"

namespace Lyren {

struct MixFade {
    float startValue = 0, targetValue = 1, duration = 1;
    float value = 0;
    const eng::Curve* curve = nullptr;
    double startTime = 0;
    bool animating = false;

    void Animate(float from, float to, float seconds, const eng::Curve* c, double now) {
        startValue = from;
        targetValue = to;
        duration = seconds;
        curve = c;
        startTime = now;
        animating = true;
        value = Evaluate(0);
    }

    float Evaluate(float t) const {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        float c = curve ? curve->Evaluate(t) : t;
        return startValue + c * (targetValue - startValue);
    }

    // True when the run gave a value this frame, the finishing one included.
    bool Update(double now) {
        if (!animating) return false;
        float t = duration > 0 ? float((now - startTime) / duration) : 1.f;
        value = Evaluate(t);
        if (t >= 1) animating = false;
        return true;
    }
};

}  // namespace Lyren
