// One step of an event sequence. It lives beside the dialogue box rather than with the sequences
// because the box shows dialogue events and reports them back when read, and the box sits below
// everything that plays sequences. Only `kind`, `dialogueCharacter`, `dialogue` and `message`
// are acted on; the other fields are carried for the authoring tools. A copy shares the sheet,
// clip and speaker with its original, as they are authored data.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "story/text/DialogueCharacter.h"

namespace Vanta {
class Sheet;
}

namespace Lyren {

struct GameEvent {
    enum class EventKind {
        Animation = 0,
        Sound = 1,
        Dialogue = 2,
        Automation = 3,
        Message = 4,
        Popup = 5,
        TimelineMarker = 6,
    };
    enum class EndCondition { Frames = 0, Seconds = 1, Loops = 2 };
    enum class EndBehaviour { Loop = 0, Idle = 1, Clear = 2, Finish = 3 };

    EventKind kind = EventKind::Animation;
    float continueAfter = 0;
    std::string marker;
    std::string actor;
    const Vanta::Sheet* animation = nullptr;  // sheets are kept for the whole run
    bool flipped = false;
    float rotation = 0;
    int startFrame = 0;
    int endFrame = 0;
    float fps = 0;
    EndCondition condition = EndCondition::Frames;
    EndBehaviour behaviour = EndBehaviour::Loop;
    eng::ClipPtr clip;
    bool isMusic = false;
    bool loop = false;
    float volume = 0;
    float pan = 0;
    float stopOnContinue = 0;
    DialogueCharacter::Emotion emotion = DialogueCharacter::Emotion::Neutral;
    std::shared_ptr<const DialogueCharacter> dialogueCharacter;
    std::string dialogue;  // tagged text
    bool facingRight = false;
    std::string message;  // the handler a message event calls

    // A new event with every field of `e1`; the sheet, clip and speaker are shared.
    static GameEvent Clone(const GameEvent& e1) { return e1; }
};

}  // namespace Lyren
