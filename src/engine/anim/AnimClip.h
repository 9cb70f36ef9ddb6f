// Animation clips: a length, a loop flag, property tracks (each drives one named float property
// of an object below the player through a curve) and event keys that call an operation by name
// at a given time. Clips are authored as JSON:
//
//   {
//     "duration": 0.5, "loop": false,
//     "tracks": [ {"target": "Panel/Picture", "property": "position.y",
//                  "curve": [[0, -1], [0.5, 0]]} ],
//     "events": [ {"time": 0.5, "function": "Finish"},
//                 {"time": 0.25, "function": "Say", "arg": "hello"} ]
//   }
//
// "target" is a path of child names from the player's object ("" or absent: the object itself);
// "curve" takes either curve form of eng::Curve; "arg" may be a number (passed as float), a
// string or absent. "duration" defaults to the last key or event time.
#pragma once

#include <algorithm>
#include <any>
#include <cmath>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/Curve.h"

namespace eng {

struct PropertyTrack {
    std::string target;
    std::string property;
    Curve curve;
};

struct ClipEvent {
    float time = 0;
    std::string function;
    std::any arg;
};

struct AnimClip {
    std::string name;
    float duration = 0;
    bool loop = false;
    std::vector<PropertyTrack> tracks;
    std::vector<ClipEvent> events;  // sorted by time

    // The time within one pass: wrapped for loops, held at the end otherwise.
    float LocalTime(double t) const;

    // `error` names the field that is wrong ("tracks[1].property: missing").
    static bool FromJson(const nlohmann::json& j, AnimClip& out, std::string& error);
    // Reads and parses a file; a failure is logged with the file's name and field and gives null.
    static std::shared_ptr<AnimClip> Load(const std::string& path);
    static std::shared_ptr<AnimClip> Load(const std::string& path, std::string& error);
};

// Calls fire(i) for every key i whose time, timeOf(i), is passed when a clock moves from t0 to
// t1 (t0 itself included when `fromStart`), once per pass of a looping clip of length
// `duration`, in time order; keys must be sorted by time and lie within 0 … duration. Stops
// early when fire returns false.
template <class TimeOf, class Fire>
void ForEachPassedKey(size_t count, TimeOf&& timeOf, double t0, double t1, bool fromStart,
                      double duration, bool loop, Fire&& fire) {
    if (count == 0 || t1 < t0) return;
    auto inWindow = [&](double at, double lo, double hi) {
        return (fromStart ? at >= lo : at > lo) && at <= hi;
    };
    if (!loop || duration <= 0) {
        double lo = std::min(t0, duration), hi = std::min(t1, duration);
        for (size_t i = 0; i < count; ++i)
            if (inWindow(timeOf(i), lo, hi) && !fire(i)) return;
        return;
    }
    // A frame spanning thousands of passes (a tiny clip, a huge step) replays only the last ones.
    const double maxPasses = 1000;
    if ((t1 - t0) / duration > maxPasses) {
        t0 = t1 - maxPasses * duration;
        fromStart = false;
    }
    long first = std::max(0L, long(std::floor(t0 / duration)) - 1);
    long last = long(std::floor(t1 / duration));
    for (long k = first; k <= last; ++k)
        for (size_t i = 0; i < count; ++i)
            if (inWindow(double(k) * duration + timeOf(i), t0, t1) && !fire(i)) return;
}

}  // namespace eng
