// The state machine an Animator plays: parameters, named states each with a clip and a speed,
// and transitions from one state or from any state, taken when all their conditions hold and
// (optionally) the state has played up to its exit time. Authored as JSON:
//
//   {
//     "parameters": [ {"name": "clicked", "type": "bool", "default": false},
//                     {"name": "Focus", "type": "int"}, {"name": "Shake", "type": "trigger"} ],
//     "default": "intro",
//     "states": [ {"name": "intro", "clip": "notification_intro.clip.json"},
//                 {"name": "idle", "clip": { ...an inline clip... }, "speed": 1},
//                 {"name": "outro", "clip": "notification_outro.clip.json"} ],
//     "transitions": [
//       {"from": "intro", "to": "idle", "exitTime": 1},
//       {"from": "idle", "to": "outro", "conditions": [{"param": "clicked"}]},
//       {"from": "*", "to": "intro", "conditions": [{"param": "Focus", "mode": "equals", "value":
//       1}]}
//     ]
//   }
//
// A clip given by name is read relative to the controller's folder. "from": "*" is any state.
// Condition modes: "if" / "ifNot" (bools; triggers take "if", the default), "greater", "less"
// (numbers), "equals", "notEqual" (integers). A transition needs a condition or an exit time.
// Any-state transitions don't re-enter the state already playing unless "canTransitionToSelf".
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimClip.h"

namespace eng {

struct AnimParameter {
    enum class Type { Float, Int, Bool, Trigger };
    std::string name;
    Type type = Type::Bool;
    float defaultValue = 0;  // bools and triggers: 0 or 1
};

struct AnimCondition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    int parameter = -1;  // index into the controller's parameters
    Mode mode = Mode::If;
    float threshold = 0;
};

struct AnimTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    bool hasExitTime = false;
    float exitTime = 1;  // normalised time of the source state
    bool canTransitionToSelf = false;
    std::vector<AnimCondition> conditions;
};

struct AnimState {
    std::string name;
    std::shared_ptr<const AnimClip> clip;  // may be empty: a state that only waits
    float speed = 1;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimParameter> parameters;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    int defaultState = 0;

    int FindState(std::string_view state) const;
    int FindParameter(std::string_view parameter) const;

    // `baseDir` is where clips named by file are looked for.
    static bool FromJson(const nlohmann::json& j, AnimatorController& out, std::string& error,
                         const std::string& baseDir = {});
    // A failure is logged with the file's name and field and gives null.
    static std::shared_ptr<AnimatorController> Load(const std::string& path);
};

}  // namespace eng
