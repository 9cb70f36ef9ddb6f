/*
 * Turns the text of a sequence into an EventSequence, gathering faults with their lines instead of
 * stopping at the first. ReadSequence cuts the text into lines, feeds them in order to one Reader
 * and then calls Finish, which hands the sequence out only when no error was noted. An unindented
 * line is tried as a setting, then as dialogue, then as an event word; an indented one changes the
 * event begun last. Order matters because the Reader remembers which event is open, which of its
 * fields are taken and which settings it has seen. Speakers, flags, sheets and clips are looked up
 * through the caller's finders.
 */
#include "story/SequenceReader.h"

#include <fmt/format.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/ui/RichText.h"

namespace Lyren {

namespace {

using Kind = GameEvent::EventKind;
using Emotion = DialogueCharacter::Emotion;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Only spaces and tabs go; a carriage return has to be cut off beforehand, as ReadSequence does.
// The result is a view of the same characters, so it must not outlive the text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // A plain char may be negative for a UTF-8 byte, and tolower is undefined for such a value;
    // the cast keeps it in range.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsIdChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

// The identifier at the start of `s` (letters, digits, "_" and "-").
std::string_view LeadingId(std::string_view s) {
    size_t n = 0;
    while (n < s.size() && IsIdChar(s[n])) ++n;
    return s.substr(0, n);
}

bool HasBlank(std::string_view s) {
    for (char c : s)
        if (IsBlank(c)) return true;
    return false;
}

template <class E, size_t N>
bool ParseWord(std::string_view v, const std::array<std::pair<const char*, E>, N>& words, E& out) {
    // Only the input is lowered, so the words in the tables must be lower case: "Happy" finds
    // "happy". `out` is written on a match alone, which lets a default survive a bad word.
    const std::string w = Lower(v);
    for (const auto& [name, value] : words)
        if (w == name) {
            out = value;
            return true;
        }
    return false;
}

template <class E, size_t N>
std::string WordList(const std::array<std::pair<const char*, E>, N>& words) {
    std::string out;
    for (size_t i = 0; i < N; ++i) {
        // The last word gets "or", the ones between get commas: kConditions gives "frames, seconds
        // or loops", kBools "true or false".
        if (i > 0) out += i + 1 == N ? " or " : ", ";
        out += words[i].first;
    }
    return out;
}

// The count must match the entries. One too high would leave a null name at the end, which
// ParseWord would then compare with a string.
constexpr std::array<std::pair<const char*, Emotion>, 7> kEmotions{{
    {"neutral", Emotion::Neutral},
    {"happy", Emotion::Happy},
    {"keen", Emotion::Keen},
    {"angry", Emotion::Angry},
    {"confused", Emotion::Confused},
    {"sad", Emotion::Sad},
    {"devastated", Emotion::Devastated},
}};
constexpr std::array<std::pair<const char*, GameEvent::EndCondition>, 3> kConditions{{
    {"frames", GameEvent::EndCondition::Frames},
    {"seconds", GameEvent::EndCondition::Seconds},
    {"loops", GameEvent::EndCondition::Loops},
}};
constexpr std::array<std::pair<const char*, GameEvent::EndBehaviour>, 4> kBehaviours{{
    {"loop", GameEvent::EndBehaviour::Loop},
    {"idle", GameEvent::EndBehaviour::Idle},
    {"clear", GameEvent::EndBehaviour::Clear},
    {"finish", GameEvent::EndBehaviour::Finish},
}};
constexpr std::array<std::pair<const char*, bool>, 2> kBools{{{"true", true}, {"false", false}}};

const char* KindWord(Kind k) {
    switch (k) {
        case Kind::Animation:
            return "animation";
        case Kind::Sound:
            return "sound";
        case Kind::Dialogue:
            return "dialogue";
        case Kind::Automation:
            return "automation";
        case Kind::Message:
            return "message";
        case Kind::Popup:
            return "popup";
        case Kind::TimelineMarker:
            return "marker";
    }
    // Reached only by a value outside the cases above. With no default in the switch, a compiler
    // can warn about a kind that was left out.
    return "?";
}

// Reads one text: Line for each line in order, then Finish once, since that moves the sequence
// away. It keeps references to the finders and to the result, so both must outlive it.
class Reader {
  public:
    Reader(const std::string& name, const SequenceSources& sources, SequenceReading& out)
        : sources_(sources), out_(out) {
        seq_.name = name;
    }

    void Line(int n, std::string_view raw) {
        line_ = n;
        const std::string_view text = Trim(raw);
        if (text.empty() || text.front() == '#') return;
        // The untrimmed line tells indentation, and it has a first character because the trimmed
        // text isn't empty. Event comes last since it reports whatever it can't read. Dialogue
        // before it means "message: hi" is a line spoken by "message", while "message OpenMenu"
        // has no colon and falls through to Event.
        if (IsBlank(raw.front()))
            Field(text);
        else if (!TrySetting(text) && !TryDialogue(text))
            Event(text);
    }

    void Finish() {
        if (seq_.events.empty() && out_.errors.empty())
            out_.errors.push_back({0, "the sequence holds no events"});
        if (out_.errors.empty()) out_.sequence = std::move(seq_);
    }

  private:
    void Error(std::string what) { out_.errors.push_back({line_, std::move(what)}); }
    void Warn(std::string what) { out_.warnings.push_back({line_, std::move(what)}); }

    // "name = value" with a name of letters, digits, "_" and "-"; false when the line is not of
    // that shape.
    static bool SplitAssignment(std::string_view text, std::string_view& name,
                                std::string_view& value) {
        // The "=" must come right after the name, blanks aside. In "merchant: a = b" the rest
        // starts with ":", so the line is left for dialogue. An empty value still counts as an
        // assignment; the caller judges it.
        name = LeadingId(text);
        std::string_view rest = Trim(text.substr(name.size()));
        if (name.empty() || rest.empty() || rest.front() != '=') return false;
        value = Trim(rest.substr(1));
        return true;
    }

    bool TrySetting(std::string_view text) {
        std::string_view name, value;
        if (!SplitAssignment(text, name, value)) return false;
        // The event above is over: an indented field after a setting has no event.
        current_ = false;
        // Cleared as well, so that a field below this setting is reported rather than skipped on
        // account of an earlier bad line.
        unread_ = false;
        const std::string key(name);
        if (auto seen = settingLines_.find(key); seen != settingLines_.end()) {
            Error(fmt::format("{} is set twice (first on line {})", key, seen->second));
            return true;
        }
        if (key == "allowPlayerControl")
            Bool(key, value, seq_.allowPlayerControl);
        else if (key == "skippable")
            Bool(key, value, seq_.skippable);
        else if (key == "repeatable")
            Bool(key, value, seq_.repeatable);
        else if (key == "triggerOnCollision")
            Bool(key, value, seq_.triggerOnCollision);
        else if (key == "requiredFlag")
            Flag(key, value, seq_.requiredFlag);
        else if (key == "givenFlag")
            Flag(key, value, seq_.givenFlag);
        else if (key == "scene") {
            if (Word(key, value)) seq_.scene.scenePath = std::string(value);
        } else {
            Error(
                fmt::format("unknown setting '{}' (an event's fields are indented under it)", key));
            return true;
        }
        // A known setting is recorded even when its value was bad, so a second one is reported as
        // a repeat. Unknown names returned above and are reported afresh each time.
        settingLines_[key] = line_;
        return true;
    }

    // "speaker: text" or "speaker (emotion): text"; false when the line is not of that shape.
    bool TryDialogue(std::string_view text) {
        // For "merchant (happy): Hi" the id is "merchant", the closing bracket sits at 6 in
        // "(happy): Hi", the emotion is "happy" and the rest becomes ": Hi".
        const std::string_view id = LeadingId(text);
        std::string_view rest = Trim(text.substr(id.size()));
        if (id.empty() || rest.empty()) return false;
        std::optional<std::string_view> emotion;
        if (rest.front() == '(') {
            const size_t close = rest.find(')');
            if (close == std::string_view::npos) return false;
            emotion = Trim(rest.substr(1, close - 1));
            rest = Trim(rest.substr(close + 1));
        }
        if (rest.empty() || rest.front() != ':') return false;

        // From here the line is dialogue for certain. A wrong speaker or emotion is an error but
        // the event stays, so the fields under it are still checked. NewEvent empties fields_, so
        // the inserts below must come after it.
        GameEvent& e = NewEvent(Kind::Dialogue);
        Speaker(std::string(id), e.dialogueCharacter);
        fields_.insert("dialogueCharacter");
        // Without brackets the name "emotion" stays free, and an indented "emotion = sad" may
        // still set it; with them that field is a repeat.
        if (emotion) {
            if (!ParseWord(*emotion, kEmotions, e.emotion))
                Error(
                    fmt::format("unknown emotion '{}' (one of {})", *emotion, WordList(kEmotions)));
            fields_.insert("emotion");
        }
        e.dialogue = std::string(Trim(rest.substr(1)));
        CheckTags(e.dialogue);
        fields_.insert("dialogue");
        return true;
    }

    void Event(std::string_view text) {
        const std::string_view word = LeadingId(text);
        const std::string_view arg = Trim(text.substr(word.size()));
        // The word must end at a blank or at the end of the line: "sound!x" is refused although it
        // starts with a known word. Indexing is within bounds because a non-empty argument means
        // the text is longer than the word.
        if (word.empty() || (!arg.empty() && !IsBlank(text[word.size()]))) {
            Error(
                fmt::format("'{}' is neither a setting (name = value), a line (speaker: text) "
                            "nor an event",
                            text));
            Unread();
            return;
        }
        const std::string w(word);
        if (w == "message") {
            GameEvent& e = NewEvent(Kind::Message);
            if (Id(w, arg)) e.message = std::string(arg);
            // Taken even when the name was bad, so an indented "message" field can't replace the
            // one on the event's own line.
            fields_.insert("message");
        } else if (w == "sound") {
            GameEvent& e = NewEvent(Kind::Sound);
            if (Word(w, arg)) Clip(std::string(arg), e.clip);
            fields_.insert("clip");
        } else if (w == "animation") {
            GameEvent& e = NewEvent(Kind::Animation);
            if (Word(w, arg)) Sheet(std::string(arg), e.animation);
            fields_.insert("animation");
        } else if (w == "marker") {
            GameEvent& e = NewEvent(Kind::TimelineMarker);
            if (arg.empty())
                Error("marker needs a name");
            else
                e.marker = std::string(arg);
            fields_.insert("marker");
        } else if (w == "automation" || w == "popup") {
            NewEvent(w == "popup" ? Kind::Popup : Kind::Automation);
            if (!arg.empty()) Error(fmt::format("{} takes nothing after it", w));
        } else {
            Error(
                fmt::format("unknown event '{}' (message, sound, animation, automation, popup "
                            "or marker; a line is speaker: text)",
                            w));
            Unread();
        }
    }

    // The fields under a line that was no event are not read: that line's fault says it all.
    void Unread() {
        current_ = false;
        unread_ = true;
    }

    void Field(std::string_view text) {
        // Comes before the shape check, so malformed lines under a bad event stay silent too.
        if (unread_) return;
        std::string_view name, value;
        if (!SplitAssignment(text, name, value)) {
            Error(fmt::format("'{}' is not a field (name = value)", text));
            return;
        }
        const std::string key(name);
        if (!current_) {
            Error(fmt::format("field '{}' has no event above it", key));
            return;
        }
        // An event exists here, since only NewEvent sets current_. The field isn't matched against
        // the event's kind: "volume" under a dialogue line is stored as well.
        GameEvent& e = seq_.events.back();
        if (fields_.count(key)) {
            Error(fmt::format("{} is set twice for this event", key));
            return;
        }
        // Marked before the value is read, so a second attempt is a repeat even if the first had a
        // bad value or an unknown name.
        fields_.insert(key);
        if (key == "continueAfter")
            Number(key, value, e.continueAfter);
        else if (key == "rotation")
            Number(key, value, e.rotation);
        else if (key == "fps")
            Number(key, value, e.fps);
        else if (key == "volume")
            Number(key, value, e.volume);
        else if (key == "pan")
            Number(key, value, e.pan);
        else if (key == "stopOnContinue")
            Number(key, value, e.stopOnContinue);
        else if (key == "startFrame")
            Integer(key, value, e.startFrame);
        else if (key == "endFrame")
            Integer(key, value, e.endFrame);
        else if (key == "flipped")
            Bool(key, value, e.flipped);
        else if (key == "isMusic")
            Bool(key, value, e.isMusic);
        else if (key == "loop")
            Bool(key, value, e.loop);
        else if (key == "facingRight")
            Bool(key, value, e.facingRight);
        else if (key == "condition")
            Choice(key, value, kConditions, e.condition);
        else if (key == "behaviour")
            Choice(key, value, kBehaviours, e.behaviour);
        else if (key == "emotion")
            Choice(key, value, kEmotions, e.emotion);
        else if (key == "marker")
            Text(key, value, e.marker);
        else if (key == "actor")
            Text(key, value, e.actor);
        else if (key == "message") {
            if (Id(key, value)) e.message = std::string(value);
        } else if (key == "dialogue") {
            e.dialogue = std::string(value);
            CheckTags(e.dialogue);
        } else if (key == "dialogueCharacter") {
            if (Id(key, value)) Speaker(std::string(value), e.dialogueCharacter);
        } else if (key == "animation") {
            if (Word(key, value)) Sheet(std::string(value), e.animation);
        } else if (key == "clip") {
            if (Word(key, value)) Clip(std::string(value), e.clip);
        } else {
            Error(fmt::format("unknown field '{}'", key));
        }
    }

    // Opens an event for the indented lines that follow and forgets the fields of the one before.
    // Use the returned reference before the next event is added, as growing the list may move its
    // elements.
    GameEvent& NewEvent(Kind k) {
        seq_.events.emplace_back().kind = k;
        current_ = true;
        unread_ = false;
        fields_.clear();
        if (k != Kind::Dialogue && k != Kind::Message)
            Warn(fmt::format("a {} event is carried but not played: the sequence stops here",
                             KindWord(k)));
        return seq_.events.back();
    }

    // Values. Each reports a bad value and leaves the field as it was.
    void Bool(const std::string& key, std::string_view v, bool& out) {
        // Case doesn't matter, so "True" passes, while "yes" and "1" are errors.
        Choice(key, v, kBools, out);
    }

    template <class E, size_t N>
    void Choice(const std::string& key, std::string_view v,
                const std::array<std::pair<const char*, E>, N>& words, E& out) {
        if (!ParseWord(v, words, out))
            Error(fmt::format("{}: '{}' is not {}", key, v, WordList(words)));
    }

    void Number(const std::string& key, std::string_view v, float& out) {
        float x = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
        // The whole value must be used up: "1.5x" stops at the "x" and is refused. from_chars also
        // reads "inf" and "nan", which the last test keeps out, and it takes no leading "+".
        if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !std::isfinite(x))
            Error(fmt::format("{}: '{}' is not a number", key, v));
        else
            out = x;
    }

    void Integer(const std::string& key, std::string_view v, int& out) {
        int x = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
        // "12.5" stops at the dot and is refused; a value too large for an int comes back as an
        // error code, not wrapped.
        if (v.empty() || ec != std::errc() || end != v.data() + v.size())
            Error(fmt::format("{}: '{}' is not a whole number", key, v));
        else
            out = x;
    }

    void Text(const std::string& key, std::string_view v, std::string& out) {
        if (v.empty())
            Error(fmt::format("{} has no value", key));
        else
            out = std::string(v);
    }

    // A single name: no blanks.
    bool Word(const std::string& key, std::string_view v) {
        // Values arrive trimmed, so a blank found here lies inside the name.
        if (v.empty() || HasBlank(v)) {
            Error(fmt::format("{} needs one name{}", key, v.empty() ? "" : ", without spaces"));
            return false;
        }
        return true;
    }
    // The name of a handler, speaker or flag: letters, digits, "_" and "-".
    bool Id(const std::string& key, std::string_view v) {
        if (!Word(key, v)) return false;
        // LeadingId stops at the first character that isn't allowed: "Open.Menu" gives 4 of 9
        // characters and is refused.
        if (LeadingId(v).size() != v.size()) {
            Error(fmt::format("{}: '{}' is not a name (letters, digits, _ and -)", key, v));
            return false;
        }
        return true;
    }

    // The finder is tested first because calling an empty std::function throws. Unlike the value
    // readers above, this and the lookups below store null when nothing is found; the error noted
    // then keeps the sequence from being handed out.
    void Speaker(const std::string& id, std::shared_ptr<const DialogueCharacter>& out) {
        out = sources_.speaker ? sources_.speaker(id) : nullptr;
        if (!out) Error(fmt::format("no speaker '{}'", id));
    }
    void Flag(const std::string& key, std::string_view v, std::shared_ptr<const QuestFlag>& out) {
        if (!Id(key, v)) return;
        out = sources_.flag ? sources_.flag(std::string(v)) : nullptr;
        if (!out) Error(fmt::format("{}: no quest flag '{}'", key, v));
    }
    // The event keeps a plain pointer, so the sheet must stay alive for as long as the sequence
    // uses it.
    void Sheet(const std::string& path, const Vanta::Sheet*& out) {
        out = sources_.sheet ? sources_.sheet(path) : nullptr;
        if (!out) Error(fmt::format("no sheet '{}'", path));
    }
    void Clip(const std::string& name, eng::ClipPtr& out) {
        out = sources_.clip ? sources_.clip(name) : nullptr;
        if (!out) Error(fmt::format("no sound '{}'", name));
    }

    // The box hides what it doesn't understand; the writer should hear of it.
    void CheckTags(const std::string& text) {
        // Colour names are the interface's to know; only their shape is checked here.
        const eng::RichText parsed =
            eng::ParseRichText(text, [](std::string_view, eng::Rgba&) { return true; });
        for (const std::string& p : parsed.problems) Warn(p + ", which the box doesn't show");
    }

    const SequenceSources& sources_;
    SequenceReading& out_;
    EventSequence seq_;
    int line_ = 0;
    bool current_ = false;  // an event has begun, so indented fields are its
    bool unread_ = false;   // the line above was no event; its fields are skipped
    // Names already given to the open event, by its own line or by a field under it.
    std::set<std::string> fields_;
    // Where each known setting was first given, for the message about a repeat.
    std::map<std::string, int> settingLines_;
};

}  // namespace

SequenceReading ReadSequence(std::string_view text, const std::string& name,
                             const SequenceSources& sources) {
    SequenceReading out;
    Reader reader(name, sources, out);
    // A UTF-8 byte order mark would otherwise sit in front of the first line and hide its "#" or
    // its name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    for (int n = 1;; ++n) {
        const size_t end = text.find('\n');
        // With no newline left, `end` is npos and the view takes all that remains. A text ending
        // in a newline gives one last empty line, which Line skips; an empty text gives just that
        // one.
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        reader.Line(n, line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    reader.Finish();
    return out;
}

}  // namespace Lyren
