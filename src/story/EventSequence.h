// A cut-scene or conversation: an ordered list of events and the settings it was authored with.
// Sequences are read from assets/sequences/ (see SequenceReader.h for the format) and shared
// read-only while the game runs; the editing operations are for tools working on a copy of their
// own. Events are named by address, so a sequence must not be edited while a player runs it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/hub/SceneReference.h"
#include "story/QuestFlag.h"
#include "story/text/GameEvent.h"

namespace Lyren {

class EventSequence {
  public:
    std::string name;  // the asset's name, as the log shows it
    std::vector<GameEvent> events;
    // Authoring settings, carried and not acted on.
    bool triggerOnCollision = false;
    bool repeatable = false;
    bool skippable = false;
    std::shared_ptr<const QuestFlag> requiredFlag;
    std::shared_ptr<const QuestFlag> givenFlag;
    SceneReference scene;
    // False: game time stands still while the sequence runs.
    bool allowPlayerControl = false;

    void Setup() { events.clear(); }
    // A copy of every event and setting but `skippable`, which the copy leaves false.
    static EventSequence Clone(const EventSequence& e);
    // Swap `e` with its neighbour before / after it; nothing at the ends or for an event that
    // isn't in this sequence.
    void MoveUp(const GameEvent* e);
    void MoveDown(const GameEvent* e);
    // Inserts a copy of `e` just before it, when it is in this sequence. `e2` is not used.
    void Clone(const GameEvent* e, const GameEvent* e2 = nullptr);

    int Size() const { return int(events.size()); }
    // Null, with "out of range" in the log, past the end.
    const GameEvent* Get(int i) const;
    int IndexOf(const GameEvent* e) const;
    bool ContainsDialogue() const;
};

}  // namespace Lyren
