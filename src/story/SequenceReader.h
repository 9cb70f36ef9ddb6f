// Reading a sequence from its text. A sequence is a plain-text file, one line a setting or an
// event, so a writer can read it and a diff shows what changed:
//
//     # The merchant's greeting on a later meeting.
//     allowPlayerControl = false
//     merchant: Caw! Fancy meeting you here.
//     merchant (happy): Have a look at my <color=#e8c170>wares<color="white">!
//     message OpenMenu
//
// - Blank lines and lines whose first non-blank character is "#" are skipped. There are no
//   comments at the end of a line: a "#" inside a line is part of it.
// - Settings, "name = value" at the start of a line: allowPlayerControl, skippable, repeatable,
//   triggerOnCollision (true or false), requiredFlag and givenFlag (the id of a quest flag,
//   assets/flags/<id>.json) and scene (a scene's name). Each may be set once; unset ones are
//   false or none.
// - Events, one a line at the start of the line, run top to bottom:
//     SPEAKER: TEXT             a dialogue line. SPEAKER is a speaker's id (its file is
//                               assets/characters/<id>.json); TEXT, to the end of the line, is the
//                               tagged text the box types out.
//     SPEAKER (EMOTION): TEXT   the same with an emotion: neutral, happy, keen, angry, confused,
//                               sad or devastated.
//     message NAME              calls the handler NAME on the object that began the sequence and
//                               its parents, then goes on at once.
//     sound CLIP                a clip of assets/sounds or assets/music, by name.
//     animation SHEET           a sheet of assets/sheets, by path ("archer/idle").
//     automation
//     popup
//     marker NAME               a timeline marker.
//   Only dialogue and message events are played; the others are carried for the authoring
//   tools, and a sequence that reaches one stops there (the reader warns of it).
// - Indented lines "field = value" under an event set its other fields, each once:
//     continueAfter, rotation, fps, volume, pan, stopOnContinue (numbers); startFrame,
//     endFrame (whole numbers); flipped, isMusic, loop, facingRight (true or false); condition
//     (frames, seconds or loops); behaviour (loop, idle, clear or finish); emotion (as above);
//     marker, actor, message, dialogue (text to the end of the line); dialogueCharacter (a
//     speaker's id); animation (a sheet); clip (a clip).
//
// Every fault is reported with its line; a sequence with any fault is not used. Names are
// case-sensitive except the words of emotions, conditions, behaviours and true/false.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "story/EventSequence.h"

namespace Vanta {
class Sheet;
}

namespace Lyren {

// What a sequence's names stand for. Each gives null for a name it doesn't know (and may log
// why); a missing finder knows no name at all.
struct SequenceSources {
    std::function<std::shared_ptr<const DialogueCharacter>(const std::string&)> speaker;
    std::function<std::shared_ptr<const QuestFlag>(const std::string&)> flag;
    std::function<const Vanta::Sheet*(const std::string&)> sheet;
    std::function<eng::ClipPtr(const std::string&)> clip;
};

struct SequenceNote {
    int line = 0;  // from 1
    std::string what;
};

struct SequenceReading {
    std::optional<EventSequence> sequence;  // empty when there is any error
    std::vector<SequenceNote> errors;
    std::vector<SequenceNote> warnings;  // the sequence is used all the same
};

// `name` becomes the sequence's name.
SequenceReading ReadSequence(std::string_view text, const std::string& name,
                             const SequenceSources& sources);

}  // namespace Lyren
