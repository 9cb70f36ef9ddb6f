// Saving replaces the file whole or not at all; loading a missing, empty or damaged file is an
// error that names the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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
