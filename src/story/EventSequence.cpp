#include "story/EventSequence.h"

#include <algorithm>
#include <utility>

#include "engine/Log.h"

namespace Lyren {

EventSequence EventSequence::Clone(const EventSequence& e) {
    EventSequence copy;
    copy.name = e.name;
    copy.events.reserve(e.events.size());
    for (const GameEvent& ev : e.events) copy.events.push_back(GameEvent::Clone(ev));
    copy.triggerOnCollision = e.triggerOnCollision;
    copy.repeatable = e.repeatable;
    copy.requiredFlag = e.requiredFlag;
    copy.givenFlag = e.givenFlag;
    copy.scene = e.scene;
    copy.allowPlayerControl = e.allowPlayerControl;
    return copy;
}

void EventSequence::MoveUp(const GameEvent* e) {
    const int i = IndexOf(e);
    if (i <= 0) return;
    std::swap(events[size_t(i)], events[size_t(i) - 1]);
}

void EventSequence::MoveDown(const GameEvent* e) {
    const int i = IndexOf(e);
    if (i < 0 || i >= Size() - 1) return;
    std::swap(events[size_t(i)], events[size_t(i) + 1]);
}

void EventSequence::Clone(const GameEvent* e, const GameEvent*) {
    const int i = IndexOf(e);
    if (i < 0) return;
    // Copied before inserting: inserting may move the original.
    GameEvent copy = GameEvent::Clone(*e);
    events.insert(events.begin() + i, std::move(copy));
}

const GameEvent* EventSequence::Get(int i) const {
    if (i < 0 || i >= Size()) {
        eng::LogInfo("out of range");
        return nullptr;
    }
    return &events[size_t(i)];
}

int EventSequence::IndexOf(const GameEvent* e) const {
    for (size_t i = 0; i < events.size(); ++i)
        if (&events[i] == e) return int(i);
    return -1;
}

bool EventSequence::ContainsDialogue() const {
    return std::any_of(events.begin(), events.end(), [](const GameEvent& ev) {
        return ev.kind == GameEvent::EventKind::Dialogue;
    });
}

}  // namespace Lyren
