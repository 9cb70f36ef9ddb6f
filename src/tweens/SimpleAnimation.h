// The game's one tween: moves a float from a start value to a target over a duration along one
// of nine curves, on a chosen clock, and tells listeners when a run starts and finishes. Owners
// keep it in a field and either call Update every frame and read `value`, or hand it to the
// GlobalAnimator, which drives a callback with it. A tween registered there must stay where it
// is (it is known by address) until it finishes or is destroyed.
#pragma once

#include <optional>
#include <vector>

#include "engine/Curve.h"
#include "engine/Event.h"
#include "frame/GameTime.h"

namespace Lyren {

class SimpleAnimation {
  public:
    enum class Curve {
        Linear = 0,
        Accelerate = 1,
        Decelerate = 2,
        EaseInOut = 3,
        EaseOutIn = 4,
        Shake = 5,
        Spring = 6,
        SoftEaseInOut = 7,
        CustomCurve = 8,
    };
    using AnimationEvent = eng::Event<SimpleAnimation&>;

    // While set, used whatever `curveType` says.
    std::optional<eng::Curve> curve;
    float startTime = 0;
    GameTime::kind time = GameTime::kind::Game;
    bool unscaledTime = false;
    bool fixedTime = false;
    float startValue = 0;
    float value = 0;
    float targetValue = 1;  // for Shake, the amplitude
    int step = 0;           // quantisation levels; 0 means none
    float duration = 1;
    bool animating = false;
    bool justFinished = false;
    AnimationEvent started;
    AnimationEvent finished;

    SimpleAnimation();
    SimpleAnimation(float startValue_, float target_, float duration_, Curve k_,
                    bool fixedTime_ = false, bool unscaledTime_ = false, int step_ = 0);
    SimpleAnimation(float startValue_, float target_, float duration_, const eng::Curve& curve_,
                    bool fixedTime_ = false, bool unscaledTime_ = false, int step_ = 0);
    SimpleAnimation(const SimpleAnimation&) = default;
    SimpleAnimation& operator=(const SimpleAnimation&) = default;
    ~SimpleAnimation();

    // Set-up. Every set-up replaces both events, dropping the listeners added before it.
    void SetParams(float startValue_, float target_, float duration_);
    void SetParams(float startValue_, float target_, float duration_, Curve k_, bool fixedTime_,
                   bool unscaledTime_, int step_);
    void SetParams(float startValue_, float target_, float duration_, const eng::Curve& curve_,
                   bool fixedTime_, bool unscaledTime_, int step_);
    void FinishSettingParams();
    void SetFunction(Curve f);
    void SetFunction(const eng::Curve& f);
    void SetTimeScale(GameTime::kind type) { time = type; }

    // Running. Without `overRide` a run in progress, or a target equal to the current value,
    // leaves the tween alone.
    void Animate();
    void Animate(bool overRide);
    void Animate(float startValue_, float targetValue_, bool overRide);
    void Animate(float startValue_, float targetValue_, float duration_, bool overRide);
    void Animate(float startValue_, float targetValue_, float duration_, bool overRide,
                 Curve newFunction);
    void Animate(float startValue_, float targetValue_, float duration_, bool overRide,
                 const eng::Curve& curve_);
    // A duration given where the override flag belongs would silently mean "override".
    void Animate(float, float, float) = delete;

    void Update();
    void Update(float elapsedTime_);  // normalised time of the run
    void Finish();
    void ForceFinish();
    void LateUpdate() { justFinished = false; }
    float Evaluate(float elapsedTime_);

    float GetTime() const;
    float GetDelta() const;
    float elapsedTime() const { return GetTime() - startTime; }
    Curve curveType() const { return curveType_; }
    Curve defaultFunction() const { return defaultFunction_; }

  private:
    void CalculateSteps(float range, int steps);
    float Nearest(float v) const;

    Curve defaultFunction_ = Curve::Linear;
    Curve curveType_ = Curve::Linear;
    std::vector<float> stepValues_;
    bool reportedMissingCurve_ = false;
};

}  // namespace Lyren
