// A zone of the story level that, the first time the archer enters it, throws her from one spot
// to another and, once she has landed, sets her down exactly at the second spot and plays a
// sequence (when it has one).
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"

namespace eng {
class Collider;
}

namespace Lyren {

class Archer;
class EventSequence;
class SequencePlayer;

class IntroSlide : public eng::Component {
  public:
    using IntroSlideEvent = eng::Event<>;

    Archer* lyren = nullptr;
    SequencePlayer* player = nullptr;
    std::shared_ptr<const EventSequence> sequence;  // may be none
    eng::Collider* collider = nullptr;              // switched on when the slide is triggered
    eng::Vec2 startPos, endPos;
    float power = 0;  // of the throw, as a share of the archer's top speed (0: the top speed)
    IntroSlideEvent slideTriggered;

    bool triggered() const { return triggered_; }
    bool preparedForSequence() const { return preparedForSequence_; }
    bool finishedSequence() const { return finishedSequence_; }

    void PrepareForSequence();

    void Update() override;
    void OnTriggerEnter(eng::Collider* other) override;

  private:
    bool preparedForSequence_ = false;
    bool finishedSequence_ = false;  // the sequence has been begun
    bool triggered_ = false;
};

}  // namespace Lyren
