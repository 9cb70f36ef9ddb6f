// Saving replaces the file whole or not at all, flushing the new file before it takes the old
// one's place; loading a missing, empty or damaged file is an error that names the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "progress/nrbf/Files.h"
#include "progress/nrbf/Shapes.h"

namespace Lyren::Nrbf {
namespace {

namespace fs = std::filesystem;

class NrbfFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("nrbf_files_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const char* name) const { return (dir_ / name).string(); }
    size_t FileCount() const {
        return size_t(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    fs::path dir_;
};

Value Sample(int n) {
    ShapeBuilder shapes;
    std::vector<Value> items;
    for (int i = 0; i < n; ++i) items.push_back(Primitive::Int32(i));
    return shapes.List(TypeRef::Primitive(PrimitiveType::Int32), items);
}

TEST_F(NrbfFiles, SaveReplacesTheFileWholeAndLeavesNoTemporaryBehind) {
    std::string path = Path("SaveData.dat");
    ASSERT_TRUE(SaveValue(path, Sample(1000)).ok());
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(SaveValue(path, Sample(3)).ok());

    auto back = LoadValue(path);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value(), Sample(3));
    EXPECT_EQ(FileCount(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(NrbfFiles, FailedSaveKeepsTheOldFile) {
    std::string path = Path("screen 1.dat");
    ASSERT_TRUE(SaveValue(path, Sample(2)).ok());
    // A folder in the way of the rename: the write fails after the temporary file was made.
    std::string blocked = Path("blocked");
    fs::create_directories(blocked + "/inside");
    Status s = WriteFileAtomically(blocked, "new bytes");
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.error.find("blocked"), std::string::npos) << s.error;
    EXPECT_EQ(FileCount(), 2u);  // the old file and the folder, no temporary
    EXPECT_EQ(LoadValue(path).value(), Sample(2));
    EXPECT_FALSE(WriteFileAtomically(Path("missing/folder/x.dat"), "x").ok());
}

// The real operations, each call written down by name (temporary files as "tmp"), and the one
// named in `failAt` failing instead.
class RecordingOps : public FileOps {
  public:
    explicit RecordingOps(fs::path dir) : dir_(std::move(dir)) {}

    std::vector<std::string> calls;
    std::string failAt;

    int CreateTemporary(std::string& pattern, unsigned mode) override {
        if (Fails("create")) return -1;
        int fd = real_.CreateTemporary(pattern, mode);
        temporary_ = pattern;
        files_[fd] = "tmp";
        return fd;
    }
    bool Write(int fd, std::string_view bytes) override {
        return !Fails("write " + files_[fd]) && real_.Write(fd, bytes);
    }
    bool Sync(int fd) override { return !Fails("sync " + files_[fd]) && real_.Sync(fd); }
    bool Close(int fd) override {
        // A failed close still lets the descriptor go.
        bool ok = real_.Close(fd);
        return !Fails("close " + files_[fd]) && ok;
    }
    bool Rename(const std::string& from, const std::string& to) override {
        return !Fails("rename " + Name(from) + " " + Name(to)) && real_.Rename(from, to);
    }
    bool Remove(const std::string& path) override {
        return !Fails("remove " + Name(path)) && real_.Remove(path);
    }
    bool SyncFolder(const std::string& folder) override {
        return !Fails("sync folder " + Name(folder)) && real_.SyncFolder(folder);
    }
    bool Link(const std::string& from, const std::string& to) override {
        return !Fails("link " + Name(from) + " " + Name(to)) && real_.Link(from, to);
    }

  private:
    bool Fails(std::string call) {
        bool fail = call == failAt;
        calls.push_back(std::move(call));
        if (fail) errno = EIO;
        return fail;
    }
    std::string Name(const std::string& path) const {
        if (path == temporary_) return "tmp";
        if (fs::path(path) == dir_) return "dir";
        return fs::path(path).filename().string();
    }

    FileOps& real_ = PosixFileOps();
    fs::path dir_;
    std::string temporary_;
    std::map<int, std::string> files_;
};

TEST_F(NrbfFiles, TheNewFileIsFlushedBeforeItReplacesTheOldAndTheFolderAfter) {
    std::string path = Path("SaveData.dat");
    RecordingOps ops(dir_);
    ASSERT_TRUE(WriteFileAtomically(path, "new bytes", ops).ok());
    EXPECT_EQ(ops.calls, (std::vector<std::string>{"create", "write tmp", "sync tmp", "close tmp",
                                                   "rename tmp SaveData.dat", "sync folder dir"}));
    EXPECT_EQ(ReadWholeFile(path).value(), "new bytes");
}

TEST_F(NrbfFiles, AFailingStepKeepsTheOldFileAndLeavesNoTemporary) {
    std::string path = Path("SaveData.dat");
    // Each failing step, and the calls made up to the end.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"create", {"create"}},
        {"write tmp", {"create", "write tmp", "close tmp", "remove tmp"}},
        {"sync tmp", {"create", "write tmp", "sync tmp", "close tmp", "remove tmp"}},
        {"close tmp", {"create", "write tmp", "sync tmp", "close tmp", "remove tmp"}},
        {"rename tmp SaveData.dat",
         {"create", "write tmp", "sync tmp", "close tmp", "rename tmp SaveData.dat", "remove tmp"}},
    };
    for (auto& [step, calls] : cases) {
        ASSERT_TRUE(WriteFileAtomically(path, "old bytes").ok());
        RecordingOps ops(dir_);
        ops.failAt = step;
        Status s = WriteFileAtomically(path, "new bytes", ops);
        EXPECT_FALSE(s.ok()) << step;
        EXPECT_NE(s.error.find(path), std::string::npos) << step << ": " << s.error;
        EXPECT_EQ(ops.calls, calls) << step;
        EXPECT_EQ(ReadWholeFile(path).value(), "old bytes") << step;
        EXPECT_EQ(FileCount(), 1u) << step;
    }
}

TEST_F(NrbfFiles, AKeptCopyOutlivesTheFileBeingReplacedWithOrWithoutHardLinks) {
    std::string path = Path("SaveData.dat"), copy = Path("SaveData.dat.bak");
    for (bool links : {true, false}) {
        ASSERT_TRUE(WriteFileAtomically(copy, "oldest").ok());
        ASSERT_TRUE(WriteFileAtomically(path, "old").ok());
        RecordingOps ops(dir_);
        if (!links) ops.failAt = "link SaveData.dat SaveData.dat.bak.new";
        Status kept = KeepCopy(path, copy, ops);
        ASSERT_TRUE(kept.ok()) << links << ": " << kept.error;
        EXPECT_EQ(std::count(ops.calls.begin(), ops.calls.end(), ops.failAt), links ? 0 : 1);
        ASSERT_TRUE(WriteFileAtomically(path, "new").ok());
        EXPECT_EQ(ReadWholeFile(copy).value(), "old") << links;
        EXPECT_EQ(ReadWholeFile(path).value(), "new") << links;
        EXPECT_EQ(FileCount(), 2u) << links;
    }
}

// A process killed mid-write leaves its temporary file, and one killed while keeping a copy the
// copy's new name; the next start removes those and nothing else beside them.
TEST_F(NrbfFiles, LeftoversOfCutShortWritesAreRemovedAndNothingElse) {
    std::string path = Path("SaveData.dat");
    ASSERT_TRUE(WriteFileAtomically(path, "whole").ok());
    // Dies after the temporary file was written: neither renamed nor removed.
    struct NoRemove : RecordingOps {
        using RecordingOps::RecordingOps;
        bool Remove(const std::string&) override { return true; }
    } killed(dir_);
    killed.failAt = "rename tmp SaveData.dat";
    ASSERT_FALSE(WriteFileAtomically(path, "cut short", killed).ok());
    ASSERT_EQ(FileCount(), 2u);
    const char* leftovers[] = {"SaveData.dat.new"};
    const char* kept[] = {"SaveData.dat.bak",       "SaveData.dat.backup",
                          "SaveData.dat.tmp-abc",   "SaveData.dat.tmp-abcdefg",
                          "SaveData.dat.damaged-2", "screen 1.dat.tmp-Ab12Cd",
                          "SaveData.dat.tmp-ab.d-f"};
    for (const char* name : leftovers) std::ofstream(Path(name)) << "x";
    for (const char* name : kept) std::ofstream(Path(name)) << "x";
    fs::create_directories(Path("SaveData.dat.tmp-Folder"));

    std::vector<std::string> removed = RemoveLeftovers(path);
    EXPECT_EQ(removed.size(), 2u);
    for (const std::string& r : removed) EXPECT_FALSE(fs::exists(r)) << r;
    for (const char* name : leftovers) EXPECT_FALSE(fs::exists(Path(name))) << name;
    for (const char* name : kept) EXPECT_TRUE(fs::exists(Path(name))) << name;
    EXPECT_TRUE(fs::is_directory(Path("SaveData.dat.tmp-Folder")));
    EXPECT_EQ(ReadWholeFile(path).value(), "whole");
    EXPECT_TRUE(RemoveLeftovers(path).empty());
    EXPECT_TRUE(RemoveLeftovers(Path("missing/SaveData.dat")).empty());
}

// A write killed after the copy was kept leaves the file and its copy one file under two names;
// keeping the copy again leaves just the two.
TEST_F(NrbfFiles, KeepingACopyThatIsTheFileAlreadyLeavesNoNewName) {
    std::string path = Path("SaveData.dat"), copy = Path("SaveData.dat.bak");
    ASSERT_TRUE(WriteFileAtomically(path, "saved").ok());
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(KeepCopy(path, copy).ok()) << i;
        EXPECT_EQ(ReadWholeFile(copy).value(), "saved") << i;
        EXPECT_EQ(FileCount(), 2u) << i;
    }
    ASSERT_TRUE(WriteFileAtomically(path, "later").ok());
    EXPECT_EQ(ReadWholeFile(copy).value(), "saved");
}

TEST_F(NrbfFiles, MovingAFileAsideNeverReplacesAnother) {
    std::string path = Path("SaveData.dat");
    const char* contents[] = {"first", "second", "third"};
    const char* names[] = {"SaveData.dat.damaged", "SaveData.dat.damaged-2",
                           "SaveData.dat.damaged-3"};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(WriteFileAtomically(path, contents[i]).ok());
        auto moved = MoveAside(path, ".damaged");
        ASSERT_TRUE(moved.ok()) << moved.error();
        EXPECT_EQ(moved.value(), Path(names[i]));
    }
    EXPECT_FALSE(fs::exists(path));
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ReadWholeFile(Path(names[i])).value(), contents[i]);
    // Only files move: a folder in the file's place stays where it is.
    fs::create_directories(path);
    EXPECT_FALSE(MoveAside(path, ".damaged").ok());
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_FALSE(MoveAside(Path("missing.dat"), ".damaged").ok());
}

TEST_F(NrbfFiles, MissingEmptyAndDamagedFilesAreErrorsNamingTheFile) {
    std::string empty = Path("empty.dat"), damaged = Path("damaged.dat");
    std::ofstream(empty).close();
    std::string bytes = Writer().Write(Sample(10)).value();
    std::ofstream(damaged, std::ios::binary) << bytes.substr(0, bytes.size() / 2);

    struct {
        std::string path;
        const char* message;
    } cases[] = {{Path("nothing.dat"), "cannot open"}, {empty, "empty"}, {damaged, "is damaged"}};
    for (auto& c : cases) {
        auto r = LoadValue(c.path);
        ASSERT_FALSE(r.ok()) << c.path;
        EXPECT_NE(r.error().find(c.path), std::string::npos) << r.error();
        EXPECT_NE(r.error().find(c.message), std::string::npos) << r.error();
    }
}

}  // namespace
}  // namespace Lyren::Nrbf
