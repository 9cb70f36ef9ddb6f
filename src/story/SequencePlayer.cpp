#include "story/SequencePlayer.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "frame/hub/GameEngine.h"
#include "story/text/TextEngine.h"

namespace Lyren {

using Kind = GameEvent::EventKind;

const GameEvent* SequencePlayer::currentEvent() const {
    if (!currentSequence || eventIndex < 0 || eventIndex >= currentSequence->Size()) return nullptr;
    return &currentSequence->events[size_t(eventIndex)];
}

void SequencePlayer::BeginSequence(std::shared_ptr<const EventSequence> s, bool overRide) {
    BeginSequence(std::move(s), nullptr, overRide);
}

void SequencePlayer::BeginSequence(std::shared_ptr<const EventSequence> s,
                                   eng::Object* callingObject, bool overRide) {
    if (!s) {
        eng::LogErrorF("{}: asked to play no sequence; nothing is played", object->name);
        return;
    }
    if (playing_ && s == currentSequence && !overRide) return;
    eng::LogInfoF("{} playing sequence {}", object->name, s->name);

    StopListening();
    sourceObject = callingObject;
    currentSequence = std::move(s);
    eventIndex = 0;
    playing_ = true;
    ++run_;
    // Matches the sequence now running: one that replaced a sequence holding game time, and
    // allows control itself, lets time run again.
    SetMenu(!currentSequence->allowPlayerControl);

    if (currentSequence->Size() == 0)
        EndSequence();
    else
        DoEvent(currentSequence->events.front());
    begunSequence.Invoke();
}

void SequencePlayer::DoEvent(const GameEvent& e) {
    switch (e.kind) {
        case Kind::Message: {
            eng::Object* target = sourceObject ? sourceObject : object;
            const unsigned run = run_;
            const int at = eventIndex;
            // No receiver is no fault: a sequence may announce what nobody listens to.
            target->SendMessageUpwards(e.message, {}, false);
            if (run_ == run && playing_ && eventIndex == at) Next();
            break;
        }
        case Kind::Dialogue:
            if (!textEngine) {
                // Waiting for a box that isn't there would hold the game still for good.
                eng::LogErrorF("{}: sequence {} has a line to show but no text box; it is skipped",
                               object->name, currentSequence ? currentSequence->name : "");
                Next();
                break;
            }
            StopListening();
            textEngine->FinishedDialogue.AddListener(
                this, [this](const GameEvent* shown) { RespondToEvent(shown); });
            textEngine->Play(e);
            break;
        default:
            break;
    }
}

void SequencePlayer::RespondToEvent(const GameEvent* e) {
    if (playing_ && e && e == currentEvent()) Next();
}

void SequencePlayer::Next() {
    StopListening();
    const GameEvent* current = currentEvent();
    if (!playing_ || !current) return;
    if (hideWhenDone && textEngine && IsFinishedDialogue(*current)) textEngine->Hide();
    if (eventIndex >= currentSequence->Size() - 1) {
        EndSequence();
    } else {
        ++eventIndex;
        DoEvent(currentSequence->events[size_t(eventIndex)]);
    }
}

bool SequencePlayer::IsFinishedDialogue(const GameEvent& e) const {
    if (!currentSequence) return true;  // nothing is left of no sequence
    const int count = currentSequence->Size();
    const int i = currentSequence->IndexOf(&e);
    if (i < 0 || i >= count - 1) return true;
    for (int k = i; k < count; ++k)
        if (currentSequence->events[size_t(k)].kind == Kind::Dialogue) return false;
    return true;
}

void SequencePlayer::EndSequence() {
    StopListening();
    playing_ = false;
    SetMenu(false);
    endedSequence.Invoke();
}

void SequencePlayer::OnDestroy() {
    // On a scene's unload the box may be gone already.
    if (textEngine) {
        for (TextEngine* t : engine().FindComponents<TextEngine>(true))
            if (t == textEngine) t->FinishedDialogue.RemoveListener(this);
        textEngine = nullptr;
    }
    // A hub left holding a menu nobody will close would keep game time still.
    if (playing_) SetMenu(false);
    playing_ = false;
}

void SequencePlayer::StopListening() {
    if (textEngine) textEngine->FinishedDialogue.RemoveListener(this);
}

void SequencePlayer::SetMenu(bool open) {
    GameEngine* hub = GameEngine::e;
    if (!hub) return;
    if (open)
        hub->AddMenu(object);
    else
        hub->RemoveMenu(object);
}

}  // namespace Lyren
