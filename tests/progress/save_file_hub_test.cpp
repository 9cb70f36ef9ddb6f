// The hub's saving and loading: the log lines, the first start, and damaged, foreign and hostile
// files, each of which is one logged error that leaves the progress in memory as it was; the
// backup a start goes back to, and the damaged files it moves aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "frame/hub/GameSystem.h"
#include "progress/nrbf/Writer.h"
#include "progress/nrbf_test_util.h"
#include "progress/records/SaveCodec.h"
#include "progress/records/SaveCodecSchema.h"
#include "progress/records/SaveFile.h"

using namespace Lyren;
namespace fs = std::filesystem;

namespace {

// The library that the game classes in the hand-built streams below belong to, declared there
// under id 2 for their class records to refer to.
const std::string kLib = "Lyren, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Gives the same values on each call, so a test can change the hub's record and still compare it
// with a fresh copy. The world's id is also the key of its entry in allWorldData.
SaveData Progress() {
    SaveData d;
    d.world = World("Tower");
    d.world.id = "w1";
    d.world.screens.resize(3);
    d.world.screens[1].blocks[4].kind = Block::filled;
    d.jumps = 21;
    d.posX = -0.4f;
    // The case that puts creatures where the screens belong reaches into the first dictionary
    // entry and its deer list, so there has to be one world entry here.
    d.allWorldData["w1"].deer.push_back({});
    d.inventory.inventory["trinket"] = {2, 3};
    d.playedTutorial = true;
    return d;
}

// Tests compare records through their encodings, which covers whatever the codec writes without
// listing fields. This needs equal records to encode to equal bytes.
std::string Encoded(const SaveData& d) {
    return SaveCodec().Encode(d).value();
}

// Runs a real GameSystem against a folder of its own. A test prepares files in dir, wakes a hub
// with MakeHub, and then looks at the hub's record, the captured log and the folder. The hub
// pointer belongs to an object made by the engine, so it dangles after DestroyImmediate until
// MakeHub sets it again.
struct SaveFileHub : ::testing::Test {
    eng::Engine e;
    GameSystem* hub = nullptr;
    std::string dir;

    // The data folder has to be redirected before a hub is made, because waking already reads and
    // writes there.
    void SetUp() override {
        eng::SetLogEcho(false);
        dir = testing::TempDir() + "/save-hub-" +
              testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an earlier run left. The folder is not made again here, so a test that
        // writes files before waking a hub creates the Save folder itself.
        fs::remove_all(dir);
        eng::Paths::SetDataDirOverride(dir);
    }
    // The override is set without an object and would outlast the fixture, leaving later tests
    // pointed at this test's folder.
    void TearDown() override { eng::Paths::SetDataDirOverride(""); }

    // The hub loads and saves as it wakes.
    void MakeHub() {
        eng::Object* o = e.CreateObject("GameSystem");
        // Added while inactive, the hub does not wake until its flag is set. Woken earlier, it
        // would load and save before the flag was in the record.
        o->SetActive(false);
        hub = o->AddComponent<GameSystem>();
        // Marks the record a hub starts with. A successful load replaces it, so finding the flag
        // after a start without a readable file shows that the starting record was kept.
        hub->saveData.playedTutorial = true;
        o->SetActive(true);
    }
    // The game closed and started again.
    void Restart() {
        // The old hub goes first, since MakeHub overwrites the pointer to it. Its progress in
        // memory goes with it, so the new hub has just the files to work from.
        e.DestroyImmediate(hub->object);
        MakeHub();
    }
    std::string SavePath() const { return dir + "/Save/SaveData.dat"; }
    std::string BackupPath() const { return SavePath() + ".bak"; }
    // An empty path means the save itself. The stream is a temporary, closed at the end of the
    // statement, so the bytes are on file before the next line runs. It does not create folders.
    void WriteFile(const std::string& bytes, const std::string& path = "") const {
        std::ofstream(path.empty() ? SavePath() : path, std::ios::binary | std::ios::trunc)
            << bytes;
    }
    // A file that is missing reads as an empty string, so comparisons with expected bytes fail
    // rather than throw.
    std::string Bytes(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The files moved aside from `path`, by name.
    std::vector<std::string> MovedAside(const std::string& path) const {
        // Dots in the file name are escaped to match literally. For the save this accepts
        // SaveData.dat.damaged-12345678-123456, with or without a further -2, and as the whole
        // name must match, files moved aside from SaveData.dat.bak are not counted.
        std::regex name(
            std::regex_replace(fs::path(path).filename().string(), std::regex(R"(\.)"), R"(\.)") +
            R"(\.damaged-\d{8}-\d{6}(-\d+)?)");
        std::vector<std::string> out;
        for (auto& f : fs::directory_iterator(dir + "/Save"))
            if (std::regex_match(f.path().filename().string(), name)) out.push_back(f.path());
        // A directory is listed in no particular order, so the names are sorted to give a steady
        // result.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(SaveFileHub, AFirstStartKeepsTheFreshRecordAndSavesIt) {
    // The capture starts before the hub is made, because the lines counted below are logged while
    // it wakes.
    eng::LogCapture cap;
    MakeHub();
    EXPECT_EQ(GameSystem::GetSavePath(), dir + "/Save/");
    EXPECT_EQ(cap.Count("Loading"), 1);
    EXPECT_EQ(cap.Count("Saving"), 1);
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 0);
    auto onDisk = SaveFile::Read(SavePath());
    ASSERT_TRUE(onDisk.ok()) << onDisk.error();
    EXPECT_TRUE(onDisk.value().playedTutorial);
    // Only the file itself is left in the folder: the temporary one was renamed over it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir + "/Save"), fs::directory_iterator()), 1);
}

TEST_F(SaveFileHub, ProgressSavedByOneHubIsLoadedByTheNext) {
    MakeHub();
    hub->saveData = Progress();
    GameSystem::Save();
    // Wipes the progress in memory, so the file is the one place it can come back from.
    hub->saveData = SaveData();
    eng::LogCapture cap;
    GameSystem::Load();
    EXPECT_EQ(cap.Count("Loading"), 1);
    EXPECT_EQ(Encoded(hub->saveData), Encoded(Progress()));
    // The world being played still points into the record that was replaced in place.
    EXPECT_EQ(GameSystem::currentWorld, &hub->saveData.world);
}

// Files that must not load: each is reported on one line and the record stays.
struct BadFile {
    const char* name;
    std::string bytes;
    const char* message;  // part of the logged line
};

// Changes the tree between the codec and the writer. The result is a well-formed stream with wrong
// content, which gets past the format checks and has to be caught while the records are read. The
// change is a plain function pointer, so the lambdas passed in cannot capture.
std::string Mutated(void (*change)(Nrbf::Object& root)) {
    Nrbf::Value tree = SaveCodec::ToValue(Progress());
    change(*tree.AsObject());
    return Nrbf::Writer().Write(tree).value();
}

// Goes from input that is no stream at all, through cut and hand-built streams that break one rule
// of the format, to whole streams whose records have the wrong types. The message tells that a
// file was refused for the intended reason.
std::vector<BadFile> BadFiles() {
    using nrbf_test::Bytes;
    std::vector<BadFile> cases;
    std::string good = Encoded(Progress());
    cases.push_back({"empty", "", "empty"});
    cases.push_back({"not the format", "SaveData.dat is a text file\n", "stream header"});
    // The stream header is 17 bytes, a kind byte and four Int32s, so the second cut leaves a whole
    // header and nothing else. The last cut loses just the end record.
    for (size_t cut : {size_t(1), size_t(17), good.size() / 3, good.size() / 2, good.size() - 1})
        cases.push_back({"truncated", good.substr(0, cut), "ends early"});
    cases.push_back({"a screen file", SaveCodec().Encode(Screen()).value(),
                     "Lyren.Screen where SaveData was expected"});

    Bytes longArray;
    // Claims 2147483647 Int32 elements, over eight billion bytes, and supplies one. The count has
    // to be checked against what is left of the file.
    longArray.Header().U8(15).I32(1).I32(0x7FFFFFFF).U8(8).I32(1).End();
    cases.push_back({"array longer than the file", longArray.s, "runs past the end"});
    Bytes longString;
    // The length prefix holds seven bits a byte, lowest first. Four ff bytes and 07 give
    // 2147483647, while three characters follow.
    longString.Header().U8(6).I32(1).Raw("\xff\xff\xff\xff\x07").Raw("abc").End();
    cases.push_back({"string longer than the file", longString.s, "runs past the end"});

    // SaveData 1 -> World 3 -> SaveData 1.
    Bytes cycle;
    cycle.Header().U8(12).I32(2).Str(kLib);
    cycle.U8(5).I32(1).Str("SaveData").I32(1).Str("world").U8(4).Str("Lyren.World").I32(2).I32(2);
    cycle.U8(9).I32(3);
    // The author is declared as a plain object, so a reference back to record 1 agrees with its
    // declared type and the cycle itself is what gets refused.
    cycle.U8(5).I32(3).Str("Lyren.World").I32(1).Str("author").U8(2).I32(2).U8(9).I32(1).End();
    cases.push_back({"reference cycle", cycle.s, "cycle"});

    Bytes twice;
    twice.Header().U8(12).I32(2).Str(kLib);
    twice.U8(5).I32(1).Str("SaveData").I32(1).Str("world").U8(4).Str("Lyren.World").I32(2).I32(2);
    twice.U8(9).I32(3);
    twice.U8(5).I32(3).Str("Lyren.World").I32(1).Str("name").U8(1).I32(2);
    // The string takes id 1, which the SaveData record already has.
    twice.U8(6).I32(1).Str("again").End();
    cases.push_back({"id used twice", twice.s, "used twice"});

    Bytes unknownRecord;
    unknownRecord.Header().U8(0x42).End();
    cases.push_back({"unknown record type", unknownRecord.s, "unknown record type"});

    Bytes unknownClass;
    unknownClass.Header().U8(12).I32(2).Str("System, Version=4.0.0.0");
    unknownClass.U8(5).I32(1).Str("System.Diagnostics.Process").I32(0).I32(2).End();
    cases.push_back({"unknown class", unknownClass.s, "unknown type"});

    // A hundred SaveData records, each holding the next as its world.
    Bytes deep;
    deep.Header().U8(12).I32(2).Str(kLib);
    deep.U8(5).I32(1).Str("SaveData").I32(1).Str("world").U8(2).I32(2).U8(9).I32(2);
    // Ids 2 to 100 reuse the class of record 1, and each refers to the next id. Record 101 ends
    // the chain with a null, so there is no cycle and depth alone is at fault.
    for (int id = 2; id <= 100; ++id) deep.U8(1).I32(id).I32(1).U8(9).I32(id + 1);
    deep.U8(1).I32(101).I32(1).U8(10).End();
    cases.push_back({"nested a hundred deep", deep.s, "deeper"});

    cases.push_back({"an inventory where the world belongs", Mutated([](Nrbf::Object& root) {
                         // Swaps the value but not the declared member type, so the file says one
                         // class and holds another.
                         root.Find("world")->data = root.Find("inventory")->data;
                     }),
                     "InventoryData where Lyren.World was expected"});
    cases.push_back({"creatures where the screens belong", Mutated([](Nrbf::Object& root) {
                         auto* world = root.Find("world")->AsObject();
                         auto* worlds = root.Find("allWorldData")->AsObject();
                         // The dictionary is stored as an array of pairs. The first pair's value
                         // is the entry for w1, and its deer list replaces the screen list.
                         auto* pairs = worlds->Find("KeyValuePairs")->AsArray();
                         auto* deer = pairs->items[0].AsObject()->Find("value")->AsObject();
                         world->Find("screens")->data = deer->Find("deer")->data;
                     }),
                     "where System.Collections.Generic.List`1[[Lyren.Screen]] was expected"});
    cases.push_back({"a string where a count belongs", Mutated([](Nrbf::Object& root) {
                         // The class description is copied before it is changed, as it is held by
                         // shared pointer. Member 7 is jumps, counting from version at 0; its type
                         // and value change together so the file agrees with itself.
                         auto cls = std::make_shared<Nrbf::ClassInfo>(*root.cls);
                         cls->members[7].type = Nrbf::MemberType::String();
                         root.cls = cls;
                         root.values[7] = std::string("many");
                     }),
                     "SaveData.jumps is not Int32"});
    return cases;
}

TEST_F(SaveFileHub, BadFilesAreLoggedOnceAndLeaveTheRecord) {
    MakeHub();
    for (const BadFile& c : BadFiles()) {
        // Progress is set again for each file, so a record damaged by one case cannot pass as the
        // next one's starting point.
        hub->saveData = Progress();
        WriteFile(c.bytes);
        eng::LogCapture cap;
        GameSystem::Load();
        ASSERT_EQ(cap.Count(eng::LogLevel::Error), 1) << c.name;
        std::string line;
        for (auto& l : cap.lines)
            if (l.level == eng::LogLevel::Error) line = l.text;
        EXPECT_NE(line.find(c.message), std::string::npos) << c.name << ": " << line;
        EXPECT_NE(line.find("SaveData.dat"), std::string::npos) << c.name << ": " << line;
        // Messages can quote bytes of the file, and the report must still be a single log line.
        EXPECT_EQ(line.find('\n'), std::string::npos) << c.name;
        EXPECT_EQ(Encoded(hub->saveData), Encoded(Progress())) << c.name;
    }
    // The next save replaces the bad file.
    GameSystem::Save();
    EXPECT_TRUE(SaveFile::Read(SavePath()).ok());
}

TEST_F(SaveFileHub, AFolderInPlaceOfTheFileIsLoggedOnBothWays) {
    MakeHub();
    hub->saveData = Progress();
    fs::remove(SavePath());
    // The inner folder keeps the outer one from being empty, so a plain remove cannot clear the
    // way for the save.
    fs::create_directories(SavePath() + "/inside");
    eng::LogCapture cap;
    GameSystem::Load();
    GameSystem::Save();
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 2);
    EXPECT_EQ(Encoded(hub->saveData), Encoded(Progress()));
}

// One bit flipped in the file, at a byte counted from the start (or, negative, from the end).
std::string Flipped(std::string bytes, long at, int bit) {
    // Counts from the end for negative positions: -1 in a file of 500 bytes is byte 499. The
    // position must lie within the bytes.
    size_t i = at < 0 ? bytes.size() - size_t(-at) : size_t(at);
    bytes[i] = char(bytes[i] ^ (1 << bit));
    return bytes;
}

// A process killed mid-save leaves a torn temporary file beside the whole save; the next start
// loads the save, removes the leftovers of both the save and the backup, and says so.
TEST_F(SaveFileHub, AStartRemovesTheLeftoversOfASaveCutShortAndLoadsTheWholeOne) {
    MakeHub();
    hub->saveData = Progress();
    GameSystem::Save();
    GameSystem::Save();  // now with a backup
    const std::string torn = Encoded(Progress()).substr(0, 100);
    // A leftover of the save, one of the backup and the backup's other temporary name, each
    // holding the first 100 bytes of a record.
    const std::string leftovers[] = {SavePath() + ".tmp-Q3x9Zk", BackupPath() + ".tmp-00aaZZ",
                                     BackupPath() + ".new"};
    for (const std::string& left : leftovers) WriteFile(torn, left);

    eng::LogCapture cap;
    Restart();
    EXPECT_EQ(Encoded(hub->saveData), Encoded(Progress()));
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 0);
    for (const std::string& left : leftovers) {
        EXPECT_FALSE(fs::exists(left)) << left;
        EXPECT_TRUE(cap.Contains(left)) << left;
    }
    std::vector<std::string> files;
    for (auto& f : fs::directory_iterator(dir + "/Save")) files.push_back(f.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"SaveData.dat", "SaveData.dat.bak"}));
}

TEST_F(SaveFileHub, AStartThatCannotReadTheSaveGoesBackToTheBackupAndMovesTheSaveAside) {
    // Differs from Progress in jumps alone, 77 against 21, which is enough to tell the save from
    // its backup by their bytes.
    SaveData later = Progress();
    later.jumps = 77;
    const std::string laterBytes = Encoded(later);
    // The first match is the class name of the root record. The byte before it is its length, 8,
    // and two of the damages below are placed by this offset.
    const size_t className = laterBytes.find("SaveData");
    ASSERT_NE(className, std::string::npos);
    struct Damage {
        const char* name;
        std::function<std::string(const std::string&)> change;  // the damaged bytes
    } damages[] = {
        {"the header", [](const std::string& b) { return Flipped(b, 0, 0); }},
        {"a class name", [&](const std::string& b) { return Flipped(b, long(className) + 2, 5); }},
        {"the end record", [](const std::string& b) { return Flipped(b, -1, 0); }},
        {"a length", [&](const std::string& b) { return Flipped(b, long(className) - 1, 6); }},
    };
    for (const Damage& d : damages) {
        fs::remove_all(dir);
        MakeHub();
        hub->saveData = Progress();
        // Two saves are needed: the second moves this first record into the backup while writing
        // the later one.
        GameSystem::Save();
        hub->saveData = later;
        GameSystem::Save();
        ASSERT_EQ(Bytes(SavePath()), laterBytes) << d.name;
        ASSERT_EQ(Bytes(BackupPath()), Encoded(Progress())) << d.name;
        const std::string damaged = d.change(laterBytes);
        WriteFile(damaged);
        // Makes sure that the damage really prevents decoding, or the restart would prove nothing.
        ASSERT_FALSE(SaveCodec().DecodeSave(damaged).ok()) << d.name;

        eng::LogCapture cap;
        Restart();
        EXPECT_EQ(Encoded(hub->saveData), Encoded(Progress())) << d.name;
        EXPECT_EQ(cap.Count(eng::LogLevel::Error), 1) << d.name;
        EXPECT_TRUE(cap.Contains(BackupPath())) << d.name;
        auto moved = MovedAside(SavePath());
        ASSERT_EQ(moved.size(), 1u) << d.name;
        EXPECT_EQ(Bytes(moved[0]), damaged) << d.name;
        EXPECT_TRUE(cap.Contains(moved[0])) << d.name << ": the log says where it went";
        // The start saved the progress it went back to, and the backup is still there.
        EXPECT_EQ(Bytes(SavePath()), Encoded(Progress())) << d.name;
        // Had the damaged save not been moved away first, the save made by this start would have
        // pushed it over the good backup.
        EXPECT_EQ(Bytes(BackupPath()), Encoded(Progress())) << d.name;
        // Ends this round's hub so that the next round does not wake a second one beside it.
        e.DestroyImmediate(hub->object);
    }
}

TEST_F(SaveFileHub, AStartWithoutAReadableSaveOrBackupMovesBothAsideAndStartsAfresh) {
    const std::string damaged = Flipped(Encoded(Progress()), 0, 0);
    SaveData fresh;
    fresh.playedTutorial = true;  // as MakeHub starts it
    struct Case {
        const char* name;
        bool save, backup;  // which of the two files are there, both damaged
    } cases[] = {{"save and backup", true, true},
                 {"save alone", true, false},
                 {"backup alone", false, true}};
    for (const Case& c : cases) {
        fs::remove_all(dir);
        // No hub has run yet to create the folder, and WriteFile does not.
        fs::create_directories(dir + "/Save");
        if (c.save) WriteFile(damaged);
        if (c.backup) WriteFile(damaged, BackupPath());
        eng::LogCapture cap;
        MakeHub();
        EXPECT_EQ(Encoded(hub->saveData), Encoded(fresh)) << c.name;
        // One error for each damaged file present: two for the pair, one when a file is alone. A
        // file that is merely absent adds none.
        EXPECT_EQ(cap.Count(eng::LogLevel::Error), int(c.save) + int(c.backup)) << c.name;
        EXPECT_EQ(MovedAside(SavePath()).size(), size_t(c.save)) << c.name;
        EXPECT_EQ(MovedAside(BackupPath()).size(), size_t(c.backup)) << c.name;
        for (auto& moved : MovedAside(SavePath())) EXPECT_EQ(Bytes(moved), damaged) << c.name;
        for (auto& moved : MovedAside(BackupPath())) EXPECT_EQ(Bytes(moved), damaged) << c.name;
        // Saving again and again leaves the damaged files alone.
        GameSystem::Save();
        GameSystem::Save();
        EXPECT_EQ(MovedAside(SavePath()).size(), size_t(c.save)) << c.name;
        EXPECT_EQ(MovedAside(BackupPath()).size(), size_t(c.backup)) << c.name;
        // This backup comes from the new saves, as the damaged one was moved aside at the start.
        EXPECT_TRUE(SaveFile::Read(BackupPath()).ok()) << c.name;
        e.DestroyImmediate(hub->object);
    }
}

}  // namespace
