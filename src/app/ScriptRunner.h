// Runs a parsed script against a running engine: each command feeds the pointer or keys, runs
// frames, takes a picture or checks where the game is. Frames are run through `frame`, which
// also mixes the sound of that frame, so a scripted run is a headless run like any other.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AutoPlay.h"
#include "app/Script.h"

namespace eng {
class Engine;
}

namespace Lyren {

// Exit statuses of a run.
inline constexpr int kScriptPassed = 0;
inline constexpr int kScriptExpectationFailed = 3;

struct ScriptButton {
    std::string label;
    eng::Vec2 centre;  // picture pixels, y from the top
};

// The buttons a tap can reach now: active, visible, interactable and not covered.
std::vector<ScriptButton> TappableButtons(eng::Engine& e);

class ScriptRunner {
  public:
    ScriptRunner(eng::Engine& e, std::function<void()> frame)
        : engine_(e), frame_(std::move(frame)) {}

    // kScriptPassed, or kScriptExpectationFailed with `message` saying what was expected.
    int Run(const Script& script);
    const std::string& message() const { return message_; }
    int frames() const { return frames_; }
    // What the script's self-play did; null when it played none.
    const AutoPlayer* autoplay() const { return autoplay_.get(); }

  private:
    void Frames(int n);
    int Fail(const ScriptCommand& c, const std::string& why);
    int RunOne(const ScriptCommand& c);

    eng::Engine& engine_;
    std::function<void()> frame_;
    std::string message_;
    int frames_ = 0;
    std::unique_ptr<AutoPlayer> autoplay_;  // one for the whole script: it plays on
};

}  // namespace Lyren
