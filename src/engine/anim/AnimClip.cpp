#include "engine/anim/AnimClip.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/anim/AnimJson.h"

namespace eng {

float AnimClip::LocalTime(double t) const {
    if (duration <= 0) return 0;
    if (loop) return float(std::fmod(std::max(t, 0.0), double(duration)));
    return float(std::clamp(t, 0.0, double(duration)));
}

bool AnimClip::FromJson(const nlohmann::json& j, AnimClip& out, std::string& error) {
    using anim_json::Field;
    if (!j.is_object()) {
        error = "(top): not an object";
        return false;
    }
    AnimClip clip;
    clip.name = out.name;
    if (!anim_json::OptString(j, "name", clip.name, error)) return false;
    if (!anim_json::OptBool(j, "loop", clip.loop, error)) return false;
    float duration = -1;
    if (j.contains("duration")) {
        if (!anim_json::Number(j, "duration", duration, error)) return false;
        if (duration < 0) return Field(error, "duration", "negative");
    }
    float lastKey = 0;
    if (j.contains("tracks")) {
        const auto& tracks = j["tracks"];
        if (!tracks.is_array()) return Field(error, "tracks", "not a list");
        for (size_t i = 0; i < tracks.size(); ++i) {
            std::string at = "tracks[" + std::to_string(i) + "]";
            const auto& t = tracks[i];
            if (!t.is_object()) return Field(error, at, "not an object");
            PropertyTrack track;
            if (!anim_json::OptString(t, "target", track.target, error, at)) return false;
            if (!anim_json::String(t, "property", track.property, error, at)) return false;
            if (!t.contains("curve")) return Field(error, at + ".curve", "missing");
            std::string curveError;
            if (!Curve::FromJson(t["curve"], track.curve, curveError))
                return Field(error, at + ".curve", curveError);
            lastKey = std::max(lastKey, track.curve.duration());
            clip.tracks.push_back(std::move(track));
        }
    }
    if (j.contains("events")) {
        const auto& events = j["events"];
        if (!events.is_array()) return Field(error, "events", "not a list");
        for (size_t i = 0; i < events.size(); ++i) {
            std::string at = "events[" + std::to_string(i) + "]";
            const auto& e = events[i];
            if (!e.is_object()) return Field(error, at, "not an object");
            ClipEvent ev;
            if (!anim_json::Number(e, "time", ev.time, error, at)) return false;
            if (ev.time < 0) return Field(error, at + ".time", "negative");
            if (!anim_json::String(e, "function", ev.function, error, at)) return false;
            if (!anim_json::OptArg(e, "arg", ev.arg, error, at)) return false;
            lastKey = std::max(lastKey, ev.time);
            clip.events.push_back(std::move(ev));
        }
    }
    clip.duration = duration >= 0 ? duration : lastKey;
    for (size_t i = 0; i < clip.events.size(); ++i)
        if (clip.events[i].time > clip.duration)
            return Field(error, "events[" + std::to_string(i) + "].time", "after the clip's end");
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    out = std::move(clip);
    return true;
}

std::shared_ptr<AnimClip> AnimClip::Load(const std::string& path, std::string& error) {
    nlohmann::json j;
    if (!anim_json::ReadFile(path, j, error)) return nullptr;
    auto clip = std::make_shared<AnimClip>();
    clip->name = anim_json::NameOf(path);
    if (!FromJson(j, *clip, error)) return nullptr;
    return clip;
}

std::shared_ptr<AnimClip> AnimClip::Load(const std::string& path) {
    std::string error;
    auto clip = Load(path, error);
    if (!clip) LogErrorF("Animation clip '{}' couldn't be loaded: {}", path, error);
    return clip;
}

}  // namespace eng
