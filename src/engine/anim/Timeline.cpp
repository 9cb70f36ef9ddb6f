#include "engine/anim/Timeline.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/anim/AnimJson.h"
#include "engine/anim/AnimPlayers.h"

namespace eng {

using anim_json::Field;

bool TimelineAsset::FromJson(const nlohmann::json& j, TimelineAsset& out, std::string& error,
                             const std::string& baseDir) {
    if (!j.is_object()) return Field(error, "(top)", "not an object");
    TimelineAsset a;
    a.name = out.name;
    if (!anim_json::OptBool(j, "loop", a.loop, error)) return false;
    float duration = -1;
    if (j.contains("duration")) {
        if (!anim_json::Number(j, "duration", duration, error)) return false;
        if (duration < 0) return Field(error, "duration", "negative");
    }
    float last = 0;
    if (j.contains("steps")) {
        const auto& steps = j["steps"];
        if (!steps.is_array()) return Field(error, "steps", "not a list");
        for (size_t i = 0; i < steps.size(); ++i) {
            std::string at = "steps[" + std::to_string(i) + "]";
            if (!steps[i].is_object()) return Field(error, at, "not an object");
            TimelineStep s;
            if (!anim_json::Number(steps[i], "time", s.time, error, at)) return false;
            if (s.time < 0) return Field(error, at + ".time", "negative");
            if (!anim_json::String(steps[i], "step", s.step, error, at)) return false;
            if (!anim_json::OptArg(steps[i], "arg", s.arg, error, at)) return false;
            last = std::max(last, s.time);
            a.steps.push_back(std::move(s));
        }
    }
    if (j.contains("clip") && !j["clip"].is_null()) {
        const auto& c = j["clip"];
        std::string clipError;
        if (c.is_string()) {
            std::string path = (std::filesystem::path(baseDir) / c.get<std::string>()).string();
            a.clip = AnimClip::Load(path, clipError);
            if (!a.clip) return Field(error, "clip", "'" + path + "' " + clipError);
        } else if (c.is_object()) {
            auto clip = std::make_shared<AnimClip>();
            clip->name = a.name;
            if (!AnimClip::FromJson(c, *clip, clipError)) {
                error = "clip." + clipError;
                return false;
            }
            a.clip = std::move(clip);
        } else {
            return Field(error, "clip", "not a file name or a clip");
        }
        last = std::max(last, a.clip->duration);
    }
    a.duration = duration >= 0 ? duration : last;
    for (size_t i = 0; i < a.steps.size(); ++i)
        if (a.steps[i].time > a.duration)
            return Field(error, "steps[" + std::to_string(i) + "].time", "after the end");
    std::stable_sort(a.steps.begin(), a.steps.end(),
                     [](const TimelineStep& x, const TimelineStep& y) { return x.time < y.time; });
    out = std::move(a);
    return true;
}

std::shared_ptr<TimelineAsset> TimelineAsset::Load(const std::string& path) {
    nlohmann::json j;
    std::string error;
    auto a = std::make_shared<TimelineAsset>();
    a->name = anim_json::NameOf(path);
    if (!anim_json::ReadFile(path, j, error) ||
        !FromJson(j, *a, error, std::filesystem::path(path).parent_path().string())) {
        LogErrorF("Timeline '{}' couldn't be loaded: {}", path, error);
        return nullptr;
    }
    return a;
}

Timeline::~Timeline() {
    if (tracked_ && object)
        if (auto* players = engine().FindModule<AnimPlayers>()) players->Remove(&binding_);
}

// Joined at creation rather than at first use: creating an engine module from inside another
// module's pass (a contact callback, say) would disturb that pass.
void Timeline::Awake() {
    Track();
}

void Timeline::Track() {
    if (tracked_) return;
    engine().GetModule<AnimPlayers>().Add(&binding_);
    tracked_ = true;
}

void Timeline::SetAsset(std::shared_ptr<const TimelineAsset> asset) {
    playing_ = false;
    plays_++;
    time_ = 0;
    asset_ = std::move(asset);
    Rebind();
}

bool Timeline::LoadAsset(const std::string& path) {
    auto a = TimelineAsset::Load(path);
    if (!a) return false;
    SetAsset(std::move(a));
    return true;
}

void Timeline::Start() {
    if (playOnAwake && asset_ && !playing_) Play();
}

void Timeline::Play() {
    if (!asset_) {
        LogErrorF("Timeline on '{}' has nothing to play", object->name);
        return;
    }
    plays_++;
    playing_ = true;
    fresh_ = true;
    time_ = 0;
    Rebind();
    if (asset_->clip) binding_.Apply(asset_->clip->LocalTime(0));
}

void Timeline::Stop() {
    bool was = playing_;
    plays_++;
    playing_ = false;
    time_ = 0;
    if (was) stopped.Invoke();
}

float Timeline::time() const {
    double d = duration();
    if (asset_ && asset_->loop && d > 0) return float(std::fmod(time_, d));
    return float(time_);
}

void Timeline::SetTime(float t) {
    time_ = std::clamp(double(t), 0.0, double(duration()));
    fresh_ = true;
    if (asset_ && asset_->clip) binding_.Apply(asset_->clip->LocalTime(time_));
}

void Timeline::BindFloat(const std::string& name, FloatSetter setter) {
    bindings_[name] = std::move(setter);
    Rebind();
}

void Timeline::Rebind() {
    if (!asset_ || !asset_->clip) {
        binding_.Clear();
        return;
    }
    Track();
    binding_.Bind(asset_->clip, *object, bindings_, reported_);
}

void Timeline::Update() {
    const Time& t = engine().time;
    Advance(updateMode == UpdateMode::Unscaled ? t.unscaledDeltaTime : t.deltaTime);
}

void Timeline::Advance(float dt) {
    if (!playing_ || !asset_) return;
    std::shared_ptr<const TimelineAsset> hold = asset_;  // a step may swap the asset
    double d = hold->duration;
    double t0 = time_, t1 = t0 + std::max(0.f, dt);
    bool fromStart = fresh_;
    fresh_ = false;
    time_ = t1;
    unsigned long play = plays_;
    ForEachPassedKey(
        hold->steps.size(), [&](size_t i) { return hold->steps[i].time; }, t0, t1, fromStart, d,
        hold->loop,
        [&](size_t i) {
            Call(hold->steps[i]);
            return plays_ == play;
        });
    if (plays_ != play) return;
    bool ended = !hold->loop && t1 >= d;
    if (ended) time_ = d;
    if (hold->clip)
        binding_.Apply(hold->clip->LocalTime(hold->loop && d > 0 ? std::fmod(time_, d) : time_));
    if (ended) {
        playing_ = false;
        stopped.Invoke();
    }
}

void Timeline::Call(const TimelineStep& s) {
    if (target) {
        if (!target->OnMessage(s.step, s.arg))
            LogErrorF("Timeline {}on '{}': step {} has no receiver",
                      asset_ && !asset_->name.empty() ? "'" + asset_->name + "' " : "",
                      object->name, s.step);
        return;
    }
    object->SendMessage(s.step, s.arg, true);
}

}  // namespace eng
