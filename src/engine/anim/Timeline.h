// The timeline player: a prepared sequence of named steps at given times, each called on one
// component (through its OnMessage) or, without one, on the components of the timeline's
// object; optionally a clip whose tracks move objects below the timeline's object meanwhile.
// Authored as JSON:
//
//   {
//     "duration": 2.5, "loop": false,
//     "steps": [ {"time": 0, "step": "SetBirdPosition"}, {"time": 0.4, "step": "DisableControl"},
//                {"time": 1.2, "step": "MoveLyren", "arg": 1} ],
//     "clip": { ...an inline clip, or a file name relative to the timeline's folder... }
//   }
//
// "duration" defaults to the last step or the clip's end. Steps at the same time run in file
// order. At its end the timeline stops (or wraps, when looping) and raises `stopped`.
#pragma once

#include <any>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/anim/AnimClip.h"
#include "engine/anim/AnimProperties.h"

namespace eng {

struct TimelineStep {
    float time = 0;
    std::string step;
    std::any arg;
};

struct TimelineAsset {
    std::string name;
    float duration = 0;
    bool loop = false;
    std::vector<TimelineStep> steps;  // sorted by time
    std::shared_ptr<const AnimClip> clip;

    static bool FromJson(const nlohmann::json& j, TimelineAsset& out, std::string& error,
                         const std::string& baseDir = {});
    // A failure is logged with the file's name and field and gives null.
    static std::shared_ptr<TimelineAsset> Load(const std::string& path);
};

class Timeline : public Component {
  public:
    enum class UpdateMode { Scaled, Unscaled };

    UpdateMode updateMode = UpdateMode::Scaled;
    // Receives the steps; null sends them to every component of the timeline's object.
    Component* target = nullptr;
    bool playOnAwake = false;  // plays before its first frame
    Event<> stopped;

    ~Timeline() override;

    void SetAsset(std::shared_ptr<const TimelineAsset> asset);
    bool LoadAsset(const std::string& path);  // logs and keeps the old one on failure
    const TimelineAsset* asset() const { return asset_.get(); }

    void Play();  // from the start
    void Stop();  // back to the start without calling anything
    bool isPlaying() const { return playing_; }
    float time() const;  // within the current pass
    // Moves the play head without calling the steps passed; the next step runs from here.
    void SetTime(float t);
    float duration() const { return asset_ ? asset_->duration : 0; }

    void BindFloat(const std::string& name, FloatSetter setter);
    void Advance(float dt);

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void Track();
    void Call(const TimelineStep& s);
    void Rebind();

    std::shared_ptr<const TimelineAsset> asset_;
    double time_ = 0;
    bool playing_ = false;
    bool fresh_ = false;
    unsigned long plays_ = 0;  // a step that restarts or stops the timeline ends the old pass
    FloatBindings bindings_;
    ClipBinding binding_;
    std::set<std::string> reported_;
    bool tracked_ = false;
};

}  // namespace eng
