// The engine's clocks. All values are set by Engine::Frame; nothing reads a wall clock.
#pragma once

namespace eng {

struct Time {
    float time = 0;                // scaled seconds since start
    float unscaledTime = 0;        // real seconds since start (as stepped by the caller)
    float deltaTime = 0;           // scaled duration of this frame
    float unscaledDeltaTime = 0;   // real duration of this frame
    float fixedDeltaTime = 0.02f;  // physics step length (scaled seconds); settable at run time
    float fixedTime = 0;           // scaled time of the last physics step
    float fixedUnscaledTime = 0;   // real time of the last physics step
    float fixedUnscaledDeltaTime = 0.02f;
    float timeScale = 1;                   // 0 stops the scaled clock and the physics steps
    float maximumDeltaTime = 1.0f / 3.0f;  // longest scaled frame the physics catches up on
    long frameCount = 0;
    long fixedStepCount = 0;
    bool inFixedStep = false;  // true while per-step callbacks and the physics step run

    // The frame duration as a component sees it: the step length inside a physics step.
    float DeltaTime() const { return inFixedStep ? fixedDeltaTime : deltaTime; }
    float UnscaledDeltaTime() const {
        return inFixedStep ? fixedUnscaledDeltaTime : unscaledDeltaTime;
    }
};

}  // namespace eng
