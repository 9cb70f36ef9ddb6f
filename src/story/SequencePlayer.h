// Runs one event sequence at a time, event by event. A dialogue event goes to the text box and
// the player waits until it has been read (the box's FinishedDialogue for that same event); a
// message event calls the handler of that name on the object that began the sequence, or on the
// player's own object, and on their parents, and goes straight on. Any other kind of event is
// carried but not played: a sequence that reaches one stays on it.
//
// While a sequence that doesn't allow player control runs, the player's object is an open menu
// of the scene hub, so game time stands still. Give the player an object of its own: ending the
// sequence takes that object off the hub's menus whoever else put it there.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Event.h"
#include "story/EventSequence.h"

namespace eng {
class Object;
}

namespace Lyren {

class TextEngine;

class SequencePlayer : public eng::Component {
  public:
    using SequencePlayerEvent = eng::Event<>;

    std::shared_ptr<const EventSequence> currentSequence;
    int eventIndex = 0;
    TextEngine* textEngine = nullptr;
    // Hide the text box once no dialogue is left in the sequence.
    bool hideWhenDone = false;
    eng::Object* sourceObject = nullptr;
    // Raised after the first event has been started, and after the last one has finished. A
    // sequence that finishes within BeginSequence (messages only) raises the end first.
    SequencePlayerEvent begunSequence;
    SequencePlayerEvent endedSequence;

    bool playing() const { return playing_; }
    // Null when no sequence has been begun.
    const GameEvent* currentEvent() const;

    // Starts `s` from its first event. A call for the sequence already running is ignored unless
    // `overRide`; any other sequence replaces the running one, whose end is then never raised.
    // `callingObject` receives the message events; without one the player's own object does.
    void BeginSequence(std::shared_ptr<const EventSequence> s, bool overRide = false);
    void BeginSequence(std::shared_ptr<const EventSequence> s, eng::Object* callingObject,
                       bool overRide = false);
    // The text box's FinishedDialogue: moves on when `e` is the event now shown.
    void RespondToEvent(const GameEvent* e);
    void Next();
    void DoEvent(const GameEvent& e);
    void EndSequence();
    // Whether no dialogue is left from `e` on: true for the last event, otherwise false as soon
    // as `e` or an event after it is a dialogue.
    bool IsFinishedDialogue(const GameEvent& e) const;

    void OnDestroy() override;

  private:
    void StopListening();
    void SetMenu(bool open);

    bool playing_ = false;
    // Counts runs, so a message handler that begins another sequence or ends this one isn't
    // followed by a step of this run.
    unsigned run_ = 0;
};

}  // namespace Lyren
