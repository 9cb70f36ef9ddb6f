// What a scripted run leaves behind: one JSON object describing where the game ended up.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace eng {
class Engine;
}

namespace Lyren {

// The music as a run heard it change: looked at after every frame, the tune asked for last is
// noted with the scene it was asked in whenever it differs from the one before.
class MusicLog {
  public:
    void Observe(const eng::Engine& e);
    // [{"scene", "music"}, ...] in the order heard; "music" is null where the music stopped.
    const nlohmann::json& changes() const { return changes_; }

  private:
    bool any_ = false;
    std::string last_;
    nlohmann::json changes_ = nlohmann::json::array();
};

// `autoplay` is what self-play did (AutoPlayResult::ToJson), null when the run had none;
// `music` the music changes the run heard, none when null.
nlohmann::json BuildRunReport(const eng::Engine& e, int frames, nlohmann::json autoplay = nullptr,
                              const MusicLog* music = nullptr);

}  // namespace Lyren
