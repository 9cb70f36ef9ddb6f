// The animation-state player: plays the states of an AnimatorController, drives the clips'
// properties on objects below its own, sends the clips' event keys as messages by method name to
// its own object (once per pass of a looping clip), and moves between states by the controller's
// transitions as its parameters change. Runs in its per-frame callback on the scaled or the
// unscaled clock.
//
// Each frame: the current state's time advances by the frame × the animator's and the state's
// speed, the events passed fire, the properties are set, then at most one transition is taken
// (any-state transitions first, then the current state's, in file order); a transition consumes
// the triggers it tested. Entering a state sets its properties at once; its events at time 0 fire
// with the next frame. Switching the animator on starts the default state with the parameters at
// their defaults.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/anim/AnimProperties.h"
#include "engine/anim/AnimatorController.h"

namespace eng {

class Animator : public Component {
  public:
    enum class UpdateMode { Normal, UnscaledTime };

    UpdateMode updateMode = UpdateMode::Normal;
    float speed = 1;

    ~Animator() override;

    void SetController(std::shared_ptr<const AnimatorController> controller);
    bool LoadController(const std::string& path);  // logs and keeps the old one on failure
    const AnimatorController* controller() const { return controller_.get(); }

    // Starts `state` from `normalizedTime` (a restart when it is already playing).
    void Play(std::string_view state, float normalizedTime = 0);

    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;

    // The state playing, "" when there is none.
    const std::string& GetCurrentState() const;
    bool IsInState(std::string_view state) const { return GetCurrentState() == state; }
    // Passes of the current state's clip played so far (1 = one full pass); 1 for a state with
    // no clip of any length.
    float normalizedTime() const;

    // Drives every track of this name, whatever its target, through `setter`.
    void BindFloat(const std::string& name, FloatSetter setter);

    // One step of `dt` seconds of this animator's clock (called by Update with the frame's).
    void Advance(float dt);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    void Track();
    void Enter(int state, float normalizedTime);
    void ResetParameters();
    bool Holds(const AnimTransition& t) const;
    int ParameterIndex(std::string_view name, AnimParameter::Type type, const char* op) const;
    const AnimClip* clip() const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> values_;  // parameter values, by index
    int state_ = -1;
    double stateTime_ = 0;
    bool fresh_ = false;         // the next step includes time stateTime_ itself
    unsigned long entries_ = 0;  // counts state entries, so an event that plays another state ends
                                 // the old state's pass
    FloatBindings bindings_;
    ClipBinding binding_;
    std::set<std::string> reported_;
    bool tracked_ = false;
};

}  // namespace eng
