#include "engine/anim/Animator.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/anim/AnimPlayers.h"

namespace eng {

namespace {
const std::string kNoState;

const char* TypeName(AnimParameter::Type t) {
    switch (t) {
        case AnimParameter::Type::Float:
            return "float";
        case AnimParameter::Type::Int:
            return "int";
        case AnimParameter::Type::Bool:
            return "bool";
        case AnimParameter::Type::Trigger:
            return "trigger";
    }
    return "?";
}
}  // namespace

Animator::~Animator() {
    if (tracked_ && object)
        if (auto* players = engine().FindModule<AnimPlayers>()) players->Remove(&binding_);
}

// Joined at creation rather than at first use: creating an engine module from inside another
// module's pass (a contact callback, say) would disturb that pass.
void Animator::Awake() {
    Track();
}

void Animator::Track() {
    if (tracked_) return;
    engine().GetModule<AnimPlayers>().Add(&binding_);
    tracked_ = true;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    ResetParameters();
    if (controller_) {
        Enter(controller_->defaultState, 0);
    } else {
        state_ = -1;
        binding_.Clear();
    }
}

bool Animator::LoadController(const std::string& path) {
    auto c = AnimatorController::Load(path);
    if (!c) return false;
    SetController(std::move(c));
    return true;
}

void Animator::OnEnable() {
    if (!controller_) return;
    ResetParameters();
    Enter(controller_->defaultState, 0);
}

void Animator::Update() {
    const Time& t = engine().time;
    Advance(updateMode == UpdateMode::UnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void Animator::Play(std::string_view state, float normalizedTime) {
    int s = controller_ ? controller_->FindState(state) : -1;
    if (s < 0) {
        LogErrorF("Animator on '{}' has no state '{}'", object ? object->name : "?", state);
        return;
    }
    Enter(s, normalizedTime);
}

const AnimClip* Animator::clip() const {
    if (!controller_ || state_ < 0) return nullptr;
    return controller_->states[size_t(state_)].clip.get();
}

void Animator::Enter(int state, float normalizedTime) {
    state_ = state;
    entries_++;
    fresh_ = true;
    const AnimState& s = controller_->states[size_t(state)];
    stateTime_ = s.clip && s.clip->duration > 0 ? double(normalizedTime) * s.clip->duration : 0;
    Track();
    binding_.Bind(s.clip, *object, bindings_, reported_);
    if (s.clip) binding_.Apply(s.clip->LocalTime(stateTime_));
}

void Animator::Advance(float dt) {
    if (!controller_ || state_ < 0) return;
    // An event may swap the controller; keep this one alive until the step is over.
    std::shared_ptr<const AnimatorController> hold = controller_;
    const AnimState& s = hold->states[size_t(state_)];
    double d = std::max(0.0, double(dt) * speed * s.speed);
    double t0 = stateTime_, t1 = t0 + d;
    bool fromStart = fresh_;
    fresh_ = false;
    stateTime_ = t1;
    const AnimClip* c = s.clip.get();
    if (c && !c->events.empty()) {
        unsigned long entry = entries_;
        ForEachPassedKey(
            c->events.size(), [c](size_t i) { return c->events[i].time; }, t0, t1, fromStart,
            c->duration, c->loop,
            [&](size_t i) {
                object->SendMessage(c->events[i].function, c->events[i].arg, true);
                return entries_ == entry && controller_ == hold;
            });
        if (entries_ != entry || controller_ != hold) return;
    }
    if (c) binding_.Apply(c->LocalTime(t1));

    for (int pass = 0; pass < 2; ++pass)
        for (const AnimTransition& t : hold->transitions) {
            bool any = t.from == AnimTransition::kAnyState;
            if (pass == 0 ? !any : t.from != state_) continue;
            if (any && t.to == state_ && !t.canTransitionToSelf) continue;
            if (!Holds(t)) continue;
            for (const AnimCondition& cond : t.conditions)
                if (hold->parameters[size_t(cond.parameter)].type == AnimParameter::Type::Trigger)
                    values_[size_t(cond.parameter)] = 0;
            Enter(t.to, 0);
            return;
        }
}

bool Animator::Holds(const AnimTransition& t) const {
    using M = AnimCondition::Mode;
    if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
    for (const AnimCondition& c : t.conditions) {
        float v = values_[size_t(c.parameter)];
        bool ok = false;
        switch (c.mode) {
            case M::If:
                ok = v != 0;
                break;
            case M::IfNot:
                ok = v == 0;
                break;
            case M::Greater:
                ok = v > c.threshold;
                break;
            case M::Less:
                ok = v < c.threshold;
                break;
            case M::Equals:
                ok = int(v) == int(c.threshold);
                break;
            case M::NotEqual:
                ok = int(v) != int(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

float Animator::normalizedTime() const {
    if (state_ < 0) return 0;
    const AnimClip* c = clip();
    return c && c->duration > 0 ? float(stateTime_ / c->duration) : 1.f;
}

const std::string& Animator::GetCurrentState() const {
    return state_ < 0 ? kNoState : controller_->states[size_t(state_)].name;
}

void Animator::BindFloat(const std::string& name, FloatSetter setter) {
    bindings_[name] = std::move(setter);
    const AnimClip* c = clip();
    if (!c) return;
    binding_.Bind(controller_->states[size_t(state_)].clip, *object, bindings_, reported_);
    binding_.Apply(c->LocalTime(stateTime_));
}

void Animator::ResetParameters() {
    values_.clear();
    if (!controller_) return;
    for (const AnimParameter& p : controller_->parameters) values_.push_back(p.defaultValue);
}

int Animator::ParameterIndex(std::string_view name, AnimParameter::Type type,
                             const char* op) const {
    int i = controller_ ? controller_->FindParameter(name) : -1;
    if (i < 0 || controller_->parameters[size_t(i)].type != type) {
        LogWarningF("Animator on '{}': {} of '{}', which is no {} parameter",
                    object ? object->name : "?", op, name, TypeName(type));
        return -1;
    }
    return i;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = ParameterIndex(name, AnimParameter::Type::Bool, "SetBool"); i >= 0)
        values_[size_t(i)] = value ? 1.f : 0.f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (int i = ParameterIndex(name, AnimParameter::Type::Int, "SetInteger"); i >= 0)
        values_[size_t(i)] = float(value);
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = ParameterIndex(name, AnimParameter::Type::Float, "SetFloat"); i >= 0)
        values_[size_t(i)] = value;
}

void Animator::SetTrigger(std::string_view name) {
    if (int i = ParameterIndex(name, AnimParameter::Type::Trigger, "SetTrigger"); i >= 0)
        values_[size_t(i)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    if (int i = ParameterIndex(name, AnimParameter::Type::Trigger, "ResetTrigger"); i >= 0)
        values_[size_t(i)] = 0;
}

bool Animator::GetBool(std::string_view name) const {
    int i = ParameterIndex(name, AnimParameter::Type::Bool, "GetBool");
    return i >= 0 && values_[size_t(i)] != 0;
}

int Animator::GetInteger(std::string_view name) const {
    int i = ParameterIndex(name, AnimParameter::Type::Int, "GetInteger");
    return i >= 0 ? int(values_[size_t(i)]) : 0;
}

float Animator::GetFloat(std::string_view name) const {
    int i = ParameterIndex(name, AnimParameter::Type::Float, "GetFloat");
    return i >= 0 ? values_[size_t(i)] : 0;
}

}  // namespace eng
