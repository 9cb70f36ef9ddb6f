// The game's sequences and speakers as files: every sequence of the content loads cleanly, and a
// faulty file is reported by its path and line and left out while the rest load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "story/SequenceLibrary.h"

using namespace Lyren;

// Reads the content folders the library uses by default, since no directory is set here. One
// broken content file is therefore enough to fail the test.
TEST(SequenceLibraryTest, EverySequenceOfTheContentLoadsWithoutAFault) {
    eng::SetLogEcho(false);
    eng::Engine e;
    SequenceLibrary& library = e.GetModule<SequenceLibrary>();
    eng::LogCapture log;
    const std::vector<std::string> names = library.AvailableNames();
    EXPECT_GE(names.size(), 5u);
    // LoadAll returns just the names that loaded, in the order of AvailableNames, so comparing the
    // two lists catches a sequence left out.
    EXPECT_EQ(library.LoadAll(), names);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0);
    for (const std::string& name : names) {
        auto s = library.Get(name);
        ASSERT_TRUE(s) << name;
        EXPECT_EQ(s->name, name);
        for (const GameEvent& ev : s->events) {
            // The player stops on an event of another kind until something ends or replaces the
            // sequence, so content holding one would leave the game standing still.
            EXPECT_TRUE(ev.kind == GameEvent::EventKind::Dialogue ||
                        ev.kind == GameEvent::EventKind::Message)
                << name << ": the game plays only lines and messages";
            if (ev.kind == GameEvent::EventKind::Dialogue) {
                // Portrait 0 is also the fallback for an emotion without a portrait of its own, so
                // a speaker that has it can show a face for any emotion.
                EXPECT_NE(ev.dialogueCharacter->GetPortrait(0), nullptr)
                    << name << ": " << ev.dialogueCharacter->characterName << " has a face";
            }
        }
    }
}

namespace {

// A content folder on disk that lasts as long as the object. The name becomes part of the path, so
// two tests running at once need different names.
struct Folder {
    std::string root;
    explicit Folder(const std::string& name) : root(testing::TempDir() + "/" + name) {
        // Clears what a run that ended before its destructor may have left; removing a folder that
        // doesn't exist is no error.
        std::filesystem::remove_all(root);
        for (const char* sub : {"sequences", "characters", "flags"})
            std::filesystem::create_directories(root + "/" + sub);
    }
    ~Folder() { std::filesystem::remove_all(root); }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read straight afterwards.
    void Write(const std::string& path, const std::string& text) const {
        std::ofstream(root + "/" + path) << text;
    }
    // Has to come before the library's first look-up, or that one would search the default
    // folders.
    void PointAt(SequenceLibrary& library) const {
        library.sequencesDir = root + "/sequences";
        library.charactersDir = root + "/characters";
        library.flagsDir = root + "/flags";
    }
};

}  // namespace

TEST(SequenceLibraryTest, AFaultyFileIsReportedByPathAndLineAndTheOthersLoad) {
    eng::SetLogEcho(false);
    Folder f("sequence-library");
    f.Write("characters/narrator.json", R"({"characterName": "Narrator", "pitch": 0.9})");
    f.Write("characters/hoarse.json", R"({"characterName": "Hoarse", "pitch": -1})");
    f.Write("characters/faceless.json",
            R"({"characterName": "Faceless", "portraits": [{"sheet": "no/such/sheet"}]})");
    f.Write("flags/met.json", R"({"title": "Met", "noSave": true})");
    f.Write("sequences/good.seq", "requiredFlag = met\nnarrator: Once upon a time.\n");
    f.Write("sequences/bad.seq", "narrator: Fine.\nnarrator: Fine.\nnarator: Typo.\n");
    // Both speakers come from faulty files, so each of the two lines fails, and a sequence whose
    // own text is well formed is left out.
    f.Write("sequences/hoarse.seq", "hoarse: Hm.\nfaceless: ...\n");
    f.Write("sequences/notes.txt", "not a sequence\n");

    eng::Engine e;
    SequenceLibrary& library = e.GetModule<SequenceLibrary>();
    f.PointAt(library);
    eng::LogCapture log;
    // Names come from the .seq files alone, without reading them: the faulty ones are listed and
    // notes.txt is not.
    EXPECT_EQ(library.AvailableNames(), (std::vector<std::string>{"bad", "good", "hoarse"}));
    EXPECT_EQ(library.LoadAll(), std::vector<std::string>{"good"});

    const std::string dir = f.root + "/";
    EXPECT_EQ(log.Count(dir + "sequences/bad.seq:3: no speaker 'narator'"), 1);
    // A fault in a JSON file is placed by its field, as in pitch or portraits[0].sheet, where a
    // sequence is placed by its line.
    EXPECT_EQ(log.Count(dir + "characters/hoarse.json: pitch:"), 1);
    EXPECT_EQ(log.Count(dir + "characters/faceless.json: portraits[0].sheet: no sheet"), 1);
    EXPECT_EQ(log.Count(dir + "sequences/hoarse.seq:1: no speaker 'hoarse'"), 1);
    EXPECT_EQ(log.Count(dir + "sequences/hoarse.seq:2: no speaker 'faceless'"), 1);
    EXPECT_EQ(log.Count("left out"), 4) << "two speakers and two sequences";

    auto good = library.Get("good");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->events[0].dialogueCharacter->characterName, "Narrator");
    EXPECT_EQ(good->events[0].dialogueCharacter->pitch, 0.9f);
    EXPECT_EQ(good->requiredFlag->GetID(), "met");
    EXPECT_EQ(good->requiredFlag->title, "Met");
    EXPECT_TRUE(good->requiredFlag->noSave);
    EXPECT_EQ(good->events[0].dialogueCharacter, library.GetCharacter("narrator"))
        << "speakers are shared";

    // The count is taken after LoadAll has reported bad.seq, so asking for it again must return
    // null without adding a log line.
    const size_t lines = log.lines.size();
    EXPECT_EQ(library.Get("bad"), nullptr);
    EXPECT_EQ(log.lines.size(), lines) << "a faulty file is reported once";
    EXPECT_EQ(library.Get("absent"), nullptr);
    EXPECT_EQ(log.Count("Couldn't read the sequence"), 1);
}
