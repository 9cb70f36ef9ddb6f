// Self-play: the game plays itself in the game scene. While the archer rests it looks at the
// launches the scene's jump search would try and plans each as the archer would fly it. Every
// resting place found is remembered with where its own launches lead; the launch made is the
// first step of the shortest known way to the highest place not yet tried, then it presses,
// drags and lets go through the pointer like a player. Whatever comes up on the way is met with
// taps: a notification panel, a conversation, the merchant's first meeting, the shop, an
// advertisement card.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"

namespace eng {
class Engine;
}

namespace Lyren {

class Archer;
class Contact;
class ScreenScroller;
class TrajectoryMapper;

// What self-play does; tuning from generation/autoplay.json.
struct AutoPlayTuning {
    uint32_t seed = 1;
    int restFrames = 20;  // a landed archer stands this long before the next aim
    int dragFrames = 12;  // frames of the pull from press to release
    int readFrames = 30;  // a panel or a line is read this long before the tap
    // Once every place in reach has been tried: a launch scores the blocks of height it gains,
    // less this for each earlier rest where it lands.
    float visitPenalty = 3;
    float jitter = 0.5f;  // random blocks added to each score, so ties don't repeat forever
    static AutoPlayTuning Load(const std::string& path = "generation/autoplay.json");
};

struct AutoPlayResult {
    int jumps = 0;
    int falls = 0;
    int highestScreen = 0;
    bool finished = false;
    // "finished", "frames" (the limit ran out), "stuck" (no launch from where she rests comes to
    // rest anywhere), "quit" or "no game" (no game scene)
    std::string stopped;
    int frames = 0;
    nlohmann::json ToJson() const;
};

// The world counts finished once the scroller says so or the archer has left its top screen.
bool WorldFinished(const ScreenScroller& scroller);

class AutoPlayer {
  public:
    explicit AutoPlayer(eng::Engine& e, AutoPlayTuning tuning = AutoPlayTuning::Load());

    // Plays through `frame` (one engine frame each call) until the world is finished or
    // `maxFrames` frames have run; returns the frames run. Can be called again to play on.
    int Play(int maxFrames, const std::function<void()>& frame);
    const AutoPlayResult& result() const { return result_; }

  private:
    struct Candidate {
        eng::Vec2 launch;
        float score = 0;
        bool exits = false;  // leaves the top of the world
        const Contact* contact = nullptr;
        eng::Vec2 contactAt;  // where that contact stands
        eng::Vec2 rest;       // where it puts her
        std::pair<int, int> place;
        bool risky = false;  // her motion may stop on the way (see Judge)
    };
    using Place = std::pair<int, int>;  // a resting place by half-block across and up
    // What self-play has learnt of a resting place: how high it is and, once she has searched
    // from it, where its launches lead.
    struct Known {
        float height = 0;
        bool explored = false;
        std::vector<Place> next;
    };

    // One frame's worth of deciding; the input it gives is felt in the frame that follows.
    void Act();
    bool Gesturing();
    bool MeetPopUps();
    bool TakeTheWayOnward();
    void Aim(Archer& archer);
    // The launch to make of the ones found: towards the highest place not yet searched from.
    const Candidate* Choose(Archer& archer);
    // Whether launches a hair off `c` come to rest where it does.
    bool Robust(Archer& archer, const Candidate& c);
    void Launch(Archer& archer, const Candidate& c);
    void Tap(eng::Vec2 pointerPx);
    void Observe(Archer& archer);
    // The landing a planned launch comes to, scored; none when it catches nothing.
    std::optional<Candidate> Judge(Archer& archer, eng::Vec2 launch);
    float Height(eng::Vec2 world) const;
    Place PlaceOf(eng::Vec2 contact) const;
    eng::Vec2 ToPointer(eng::Vec2 world) const;
    bool PressReachesCapture(eng::Vec2 pointerPx) const;
    int RecordedJumps() const;
    int RecordedFalls() const;

    eng::Engine& e_;
    AutoPlayTuning tuning_;
    std::mt19937 random_;
    AutoPlayResult result_;
    bool started_ = false;
    int startJumps_ = 0, startFalls_ = 0;

    // Input to give, one step a frame.
    struct Step {
        enum class Kind { Down, Move, Up, Nothing } kind = Kind::Nothing;
        eng::Vec2 at;
    };
    std::vector<Step> steps_;
    size_t nextStep_ = 0;

    // The search while the archer rests: one speed a frame, as the scene's jump search goes.
    int restedFrames_ = 0;
    int popUpFrames_ = 0;
    bool topReached_ = false;  // the archer has crossed the world's top
    int searchFrame_ = -1;
    // What the search going on is of: the scene's hub and the contact she rests on. Its
    // candidates point at that scene's contacts.
    const void* searchHub_ = nullptr;
    const Contact* searchFrom_ = nullptr;
    std::vector<Candidate> candidates_;
    bool wasInFlight_ = false;
    std::map<Place, int> visits_;
    std::map<Place, Known> known_;
    int fruitless_ = 0;  // searches in a row that found nowhere to go
};

}  // namespace Lyren
