#include "tweens/SimpleAnimation.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "frame/Helpers.h"
#include "tweens/GlobalAnimator.h"

namespace Lyren {

SimpleAnimation::SimpleAnimation() {
    FinishSettingParams();
}

SimpleAnimation::SimpleAnimation(float startValue_, float target_, float duration_, Curve k_,
                                 bool fixedTime_, bool unscaledTime_, int step_)
    : unscaledTime(unscaledTime_),
      fixedTime(fixedTime_),
      startValue(startValue_),
      value(startValue_),
      targetValue(target_),
      step(step_),
      duration(duration_),
      defaultFunction_(k_),
      curveType_(k_) {
    FinishSettingParams();
}

SimpleAnimation::SimpleAnimation(float startValue_, float target_, float duration_,
                                 const eng::Curve& curve_, bool fixedTime_, bool unscaledTime_,
                                 int step_)
    : SimpleAnimation(startValue_, target_, duration_, Curve::CustomCurve, fixedTime_,
                      unscaledTime_, step_) {
    curve = curve_;
}

SimpleAnimation::~SimpleAnimation() {
    // The runner knows tweens by address; one that dies while registered must not be called.
    GlobalAnimator::Forget(this);
}

void SimpleAnimation::SetParams(float startValue_, float target_, float duration_) {
    startValue = value = startValue_;
    targetValue = target_;
    if (duration_ != 0) duration = duration_;
    defaultFunction_ = curveType_;
    step = 0;
    FinishSettingParams();
}

void SimpleAnimation::SetParams(float startValue_, float target_, float duration_, Curve k_,
                                bool fixedTime_, bool unscaledTime_, int step_) {
    startValue = value = startValue_;
    targetValue = target_;
    if (duration_ != 0) duration = duration_;
    defaultFunction_ = curveType_ = k_;
    fixedTime = fixedTime_;
    unscaledTime = unscaledTime_;
    step = step_;
    FinishSettingParams();
}

void SimpleAnimation::SetParams(float startValue_, float target_, float duration_,
                                const eng::Curve& curve_, bool fixedTime_, bool unscaledTime_,
                                int step_) {
    curve = curve_;
    SetParams(startValue_, target_, duration_, Curve::CustomCurve, fixedTime_, unscaledTime_,
              step_);
}

void SimpleAnimation::FinishSettingParams() {
    using K = GameTime::kind;
    time = fixedTime ? (unscaledTime ? K::FixedUnscaled : K::Fixed)
                     : (unscaledTime ? K::Unscaled : K::Game);
    startTime = GetTime();
    started = AnimationEvent();
    finished = AnimationEvent();
}

void SimpleAnimation::SetFunction(Curve f) {
    defaultFunction_ = curveType_ = f;
    curve.reset();
}

void SimpleAnimation::SetFunction(const eng::Curve& f) {
    curve = f;
}

void SimpleAnimation::Animate() {
    Animate(startValue, targetValue, duration, false, defaultFunction_);
}
void SimpleAnimation::Animate(bool overRide) {
    Animate(startValue, targetValue, duration, overRide, defaultFunction_);
}
void SimpleAnimation::Animate(float startValue_, float targetValue_, bool overRide) {
    Animate(startValue_, targetValue_, duration, overRide, defaultFunction_);
}
void SimpleAnimation::Animate(float startValue_, float targetValue_, float duration_,
                              bool overRide) {
    Animate(startValue_, targetValue_, duration_, overRide, defaultFunction_);
}

void SimpleAnimation::Animate(float startValue_, float targetValue_, float duration_, bool overRide,
                              Curve newFunction) {
    if (!overRide && (animating || targetValue_ == value)) return;
    startValue = value = startValue_;
    targetValue = targetValue_;
    curveType_ = newFunction;
    duration = duration_;
    startTime = GetTime();
    animating = true;
    justFinished = false;
    reportedMissingCurve_ = false;
    started.Invoke(*this);
    if (step > 0) CalculateSteps(targetValue - startValue, step);
}

void SimpleAnimation::Animate(float startValue_, float targetValue_, float duration_, bool overRide,
                              const eng::Curve& curve_) {
    if (!overRide && (animating || targetValue_ == value)) return;
    curve = curve_;
    Animate(startValue_, targetValue_, duration_, true, Curve::CustomCurve);
}

void SimpleAnimation::Update() {
    // A run of no length is over as soon as it is looked at (instead of dividing by zero).
    Update(duration > 0 ? (GetTime() - startTime) / duration : 1.f);
}

void SimpleAnimation::Update(float elapsedTime_) {
    value = Evaluate(elapsedTime_);
    if (elapsedTime_ >= 1) {
        if (curveType_ == Curve::Shake) value = startValue;
        if (animating) Finish();
    }
}

void SimpleAnimation::Finish() {
    justFinished = true;
    animating = false;
    finished.Invoke(*this);
}

void SimpleAnimation::ForceFinish() {
    startTime -= duration;
    Update();
}

float SimpleAnimation::Evaluate(float elapsedTime_) {
    justFinished = false;
    float t = eng::Clamp01(elapsedTime_);
    float a = startValue, b = targetValue, r = 0;
    if (curve) {
        r = Helpers::Map(curve->Evaluate(t), 0, 1, a, b);
    } else {
        switch (curveType_) {
            case Curve::Linear:
                r = a + t * (b - a);
                break;
            case Curve::Accelerate:
                r = a + std::pow(2.f, 10 * (t - 1)) * (b - a);
                break;
            case Curve::Decelerate:
                r = a + (1 - std::pow(2.f, -10 * t)) * (b - a);
                break;
            case Curve::EaseInOut: {
                float u = 2 * t;
                r = u < 1 ? a + 0.5f * std::pow(2.f, 10 * (u - 1)) * (b - a)
                          : a + 0.5f * (2 - std::pow(2.f, -10 * (u - 1))) * (b - a);
                break;
            }
            case Curve::EaseOutIn: {
                // In double, so that the polynomial's end is exactly 1 (in float it overshoots).
                double u = t;
                float p = float(((((5.6 * u - 12.95) * u + 13.5) * u - 8.2) * u + 3.05) * u);
                r = a + p * (b - a);
                break;
            }
            case Curve::Shake:
                r = a + eng::Random::Range(-b, b);
                break;
            case Curve::Spring:
                r = b + (a - b) * std::exp(-t / 0.2f) * std::cos(20 * t);
                break;
            case Curve::SoftEaseInOut:
                r = a + (b - a) * 0.5f * (1 - std::cos(eng::kPi * t));
                break;
            case Curve::CustomCurve:
                if (!reportedMissingCurve_) {
                    eng::LogError(
                        "Tween set to a custom curve has no curve; it stays at its start");
                    reportedMissingCurve_ = true;
                }
                r = a;
                break;
            default:
                r = 0;
                break;
        }
    }
    if (!stepValues_.empty()) r = Nearest(r);
    return r;
}

void SimpleAnimation::CalculateSteps(float range, int steps) {
    stepValues_.clear();
    for (int i = 0; i < steps; ++i)
        stepValues_.push_back(startValue + range / float(steps) * float(i));
}

float SimpleAnimation::Nearest(float v) const {
    // Ties keep the earlier level.
    float best = stepValues_.front();
    for (float level : stepValues_)
        if (std::fabs(level - v) < std::fabs(best - v)) best = level;
    return best;
}

float SimpleAnimation::GetTime() const {
    using K = GameTime::kind;
    if (time == K::Game) return GameTime::time;
    if (!eng::Engine::HasCurrent()) return 0;
    const eng::Time& t = eng::Engine::Current().time;
    switch (time) {
        case K::Unscaled:
            return t.unscaledTime;
        case K::Fixed:
            return t.fixedTime;
        case K::FixedUnscaled:
            return t.fixedUnscaledTime;
        default:
            return 0;
    }
}

float SimpleAnimation::GetDelta() const {
    using K = GameTime::kind;
    if (time == K::Game) return GameTime::gameDeltaTime;
    if (!eng::Engine::HasCurrent()) return 0;
    const eng::Time& t = eng::Engine::Current().time;
    switch (time) {
        case K::Unscaled:
            return t.unscaledDeltaTime;
        case K::Fixed:
            return t.fixedDeltaTime;
        case K::FixedUnscaled:
            return t.fixedUnscaledDeltaTime;
        default:
            return 0;
    }
}

}  // namespace Lyren
