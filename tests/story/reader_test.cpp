// Reading sequences from their text: every setting, kind and field, the warnings for what the
// game won't play or show, and each fault reported with its line.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioClip.h"
#include "sheets/Sheet.h"
#include "story/SequenceReader.h"

using namespace Lyren;
using Kind = GameEvent::EventKind;

namespace {

// Stands in for the content the reader looks names up in: two speakers, one flag, one sheet and
// one clip. Tests compare pointers with these members, so they prove which asset was found and not
// merely that one was.
struct Sources {
    std::shared_ptr<DialogueCharacter> merchant = std::make_shared<DialogueCharacter>();
    std::shared_ptr<DialogueCharacter> lyren = std::make_shared<DialogueCharacter>();
    std::shared_ptr<QuestFlag> met = std::make_shared<QuestFlag>();
    Vanta::Sheet idle;
    eng::ClipPtr chirp = std::make_shared<eng::AudioClip>();

    // The look-ups capture this object, so it must outlive the returned sources. An unknown name
    // yields null, which the reader turns into a fault on that line.
    SequenceSources Get() {
        SequenceSources s;
        s.speaker = [this](const std::string& id) -> std::shared_ptr<const DialogueCharacter> {
            if (id == "merchant") return merchant;
            if (id == "lyren") return lyren;
            return nullptr;
        };
        s.flag = [this](const std::string& id) -> std::shared_ptr<const QuestFlag> {
            return id == "met" ? met : nullptr;
        };
        // The sheet is handed out as a plain pointer to a member, so events that were read stay
        // valid only as long as this object.
        s.sheet = [this](const std::string& p) -> const Vanta::Sheet* {
            return p == "archer/idle" ? &idle : nullptr;
        };
        s.clip = [this](const std::string& n) { return n == "chirp" ? chirp : nullptr; };
        return s;
    }
};

const char* kEverything = R"(# every setting, kind and field
allowPlayerControl = true
skippable = true
repeatable = true
triggerOnCollision = true
requiredFlag = met
givenFlag = met
scene = Tutorial

merchant: Caw! <color=#e8c170>Hi<color="white"> = there: friend # all of it is said
lyren (Confused)  :   What?
  facingRight = true
	actor = Lyren the archer
message OpenMenu
sound chirp
  isMusic = true
  loop = true
  volume = 0.5
  pan = -1
  stopOnContinue = 2
animation archer/idle
  flipped = true
  rotation = 90
  startFrame = 2
  endFrame = 5
  fps = 12.5
  condition = seconds
  behaviour = finish
  continueAfter = 1.5
automation
popup
marker The Climax
  dialogueCharacter = merchant
  dialogue = Words <b>bold</b>
  emotion = sad
  message = Hidden
  clip = chirp
  animation = archer/idle
)";

// Gives the text the form some Windows editors save: a UTF-8 byte order mark in front and a
// carriage return before each newline, so "a\n" ends up as the mark followed by "a\r\n".
std::string WithCrlf(const std::string& text) {
    std::string out = "\xEF\xBB\xBF";
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

TEST(SequenceReaderTest, EverySettingKindAndFieldIsRead) {
    Sources src;
    for (const std::string& text : {std::string(kEverything), WithCrlf(kEverything)}) {
        SequenceReading r = ReadSequence(text, "all", src.Get());
        ASSERT_TRUE(r.errors.empty()) << r.errors[0].line << ": " << r.errors[0].what;
        ASSERT_TRUE(r.sequence);
        const EventSequence& s = *r.sequence;
        EXPECT_EQ(s.name, "all");
        EXPECT_TRUE(s.allowPlayerControl && s.skippable && s.repeatable && s.triggerOnCollision);
        EXPECT_EQ(s.requiredFlag, src.met);
        EXPECT_EQ(s.givenFlag, src.met);
        EXPECT_EQ(s.scene.scenePath, "Tutorial");
        // Two lines of dialogue, a message, a sound, an animation, an automation, a popup and a
        // marker make eight; indented fields belong to the event above and don't count.
        ASSERT_EQ(s.Size(), 8);

        const GameEvent& line = s.events[0];
        EXPECT_EQ(line.kind, Kind::Dialogue);
        EXPECT_EQ(line.dialogueCharacter, src.merchant);
        // Only the first colon separates speaker from words. Later colons, the equals sign and the
        // # are part of what is said, since a comment has to start its line.
        EXPECT_EQ(line.dialogue,
                  "Caw! <color=#e8c170>Hi<color=\"white\"> = there: friend # all of it is said");
        // Neutral is what a line gets when no emotion stands in brackets after the speaker.
        EXPECT_EQ(line.emotion, DialogueCharacter::Emotion::Neutral);

        const GameEvent& reply = s.events[1];
        EXPECT_EQ(reply.dialogueCharacter, src.lyren);
        // The spaces around the emotion, the colon and the words are dropped.
        EXPECT_EQ(reply.dialogue, "What?");
        EXPECT_EQ(reply.emotion, DialogueCharacter::Emotion::Confused);
        EXPECT_TRUE(reply.facingRight);
        EXPECT_EQ(reply.actor, "Lyren the archer");

        EXPECT_EQ(s.events[2].kind, Kind::Message);
        EXPECT_EQ(s.events[2].message, "OpenMenu");

        const GameEvent& sound = s.events[3];
        EXPECT_EQ(sound.kind, Kind::Sound);
        EXPECT_EQ(sound.clip, src.chirp);
        EXPECT_TRUE(sound.isMusic && sound.loop);
        // The fractions in the text, such as 0.5, 12.5 and 1.5, are exact in binary, so comparing
        // floats for equality is sound here.
        EXPECT_EQ(sound.volume, 0.5f);
        EXPECT_EQ(sound.pan, -1.f);
        EXPECT_EQ(sound.stopOnContinue, 2.f);

        const GameEvent& anim = s.events[4];
        EXPECT_EQ(anim.kind, Kind::Animation);
        EXPECT_EQ(anim.animation, &src.idle);
        EXPECT_TRUE(anim.flipped);
        EXPECT_EQ(anim.rotation, 90.f);
        EXPECT_EQ(anim.startFrame, 2);
        EXPECT_EQ(anim.endFrame, 5);
        EXPECT_EQ(anim.fps, 12.5f);
        EXPECT_EQ(anim.condition, GameEvent::EndCondition::Seconds);
        EXPECT_EQ(anim.behaviour, GameEvent::EndBehaviour::Finish);
        EXPECT_EQ(anim.continueAfter, 1.5f);

        EXPECT_EQ(s.events[5].kind, Kind::Automation);
        EXPECT_EQ(s.events[6].kind, Kind::Popup);

        const GameEvent& marker = s.events[7];
        EXPECT_EQ(marker.kind, Kind::TimelineMarker);
        // A marker keeps the rest of its line, spaces included, whereas a message must be a single
        // name.
        EXPECT_EQ(marker.marker, "The Climax");
        // Fields aren't tied to one kind: a marker may carry a speaker, words, a clip and a sheet,
        // and they are looked up just as for the events that use them.
        EXPECT_EQ(marker.dialogueCharacter, src.merchant);
        EXPECT_EQ(marker.dialogue, "Words <b>bold</b>");
        EXPECT_EQ(marker.emotion, DialogueCharacter::Emotion::Sad);
        EXPECT_EQ(marker.message, "Hidden");
        EXPECT_EQ(marker.clip, src.chirp);
        EXPECT_EQ(marker.animation, &src.idle);

        // The kinds the game carries but doesn't play are pointed out where they stand.
        std::vector<int> warned;
        for (const SequenceNote& w : r.warnings) warned.push_back(w.line);
        EXPECT_EQ(warned, (std::vector<int>{15, 21, 30, 31, 32}));
    }
}

TEST(SequenceReaderTest, ATagTheBoxWouldHideIsWarnedOfAndTheSequenceKept) {
    Sources src;
    SequenceReading r =
        ReadSequence("merchant: fine\nmerchant: *clang* <clang> <size=big>\n", "tags", src.Get());
    EXPECT_TRUE(r.sequence);
    ASSERT_EQ(r.warnings.size(), 2u);
    EXPECT_EQ(r.warnings[0].line, 2);
    EXPECT_NE(r.warnings[0].what.find("<clang>"), std::string::npos) << r.warnings[0].what;
    EXPECT_NE(r.warnings[1].what.find("<size=big>"), std::string::npos) << r.warnings[1].what;
}

// One faulty text with the line its fault belongs to and a piece of the report. Only a piece is
// compared, so the wording around it may change.
struct Malformed {
    const char* text;
    int line;  // 0: the file as a whole
    const char* says;
};

TEST(SequenceReaderTest, EachFaultIsReportedWithItsLineAndTheSequenceIsNotUsed) {
    const Malformed cases[] = {
        {"merchant: hi\nfoo = 1\n", 2, "unknown setting 'foo'"},
        {"  volume = 1\nmerchant: hi", 1, "field 'volume' has no event above it"},
        {"merchant: hi\nskippable = true\n  volume = 1", 3, "has no event above it"},
        {"\n\nmarchant: hi", 3, "no speaker 'marchant'"},
        {"merchant (giddy): hi", 1, "unknown emotion 'giddy'"},
        {"allowPlayerControl = yes\nmerchant: hi", 1, "'yes' is not true or false"},
        {"skippable = true\nskippable = false\nmerchant: hi", 2, "set twice (first on line 1)"},
        {"requiredFlag = unmet\nmerchant: hi", 1, "no quest flag 'unmet'"},
        {"merchant: hi\nscene =", 2, "scene needs one name"},
        {"message", 1, "message needs one name"},
        {"message Open Menu", 1, "without spaces"},
        {"message Open/Menu", 1, "is not a name"},
        {"sound missing", 1, "no sound 'missing'"},
        {"animation nowhere/none", 1, "no sheet 'nowhere/none'"},
        {"popup now", 1, "popup takes nothing after it"},
        {"marker", 1, "marker needs a name"},
        {"merchant: hi\ndance merchant", 2, "unknown event 'dance'"},
        {"Hello there", 1, "unknown event 'Hello'"},
        {"(happy): hi", 1, "is neither a setting"},
        {"message:Open", 1, "no speaker 'message'"},
        {"sound chirp\n  volume = loud", 2, "volume: 'loud' is not a number"},
        {"sound chirp\n  volume = 1e99", 2, "is not a number"},
        {"animation archer/idle\n  startFrame = 2.5", 2, "not a whole number"},
        {"sound chirp\n  volume = 1\n  volume = 2", 3, "volume is set twice for this event"},
        {"merchant (sad): hi\n  emotion = happy", 2, "emotion is set twice"},
        {"merchant: hi\n  tempo = 3", 2, "unknown field 'tempo'"},
        {"merchant: hi\n  condition = forever", 2, "is not frames, seconds or loops"},
        {"merchant: hi\n  just words", 2, "is not a field"},
        {"marker X\n  dialogueCharacter = nobody", 2, "no speaker 'nobody'"},
        {"# nothing but a comment\n\nskippable = true\n", 0, "holds no events"},
        {"", 0, "holds no events"},
    };
    Sources src;
    for (const Malformed& c : cases) {
        // Names the text in a failure, since all cases share the same checks.
        SCOPED_TRACE(c.text);
        SequenceReading r = ReadSequence(c.text, "bad", src.Get());
        EXPECT_FALSE(r.sequence);
        ASSERT_EQ(r.errors.size(), 1u) << r.errors[1].what;
        EXPECT_EQ(r.errors[0].line, c.line);
        EXPECT_NE(r.errors[0].what.find(c.says), std::string::npos) << r.errors[0].what;
    }
}

// Reading goes on after a fault, so an author sees them together instead of one per run.
TEST(SequenceReaderTest, EveryFaultOfAFileIsReported) {
    Sources src;
    SequenceReading r = ReadSequence(
        "marchant: hi\nmerchant: fine\ndance\n  volume = x\nsound chirp\n  volume = y\n", "bad",
        src.Get());
    EXPECT_FALSE(r.sequence);
    std::vector<int> lines;
    for (const SequenceNote& e : r.errors) lines.push_back(e.line);
    EXPECT_EQ(lines, (std::vector<int>{1, 3, 6})) << "the fields of a line that is no event are "
                                                     "not read";
}
