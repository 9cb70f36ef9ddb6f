// Screen files: numbering new files without ever overwriting one, reading damaged files, the
// writer's file operations and the library's thumbnails.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "engine/Paths.h"
#include "progress/records/SaveFile.h"
#include "world/LibrarySceneManager.h"
#include "world/ScreenSaveLoader.h"
#include "world/ScreenThumb.h"
#include "writer_scene.h"

using namespace Lyren;

namespace {
// A data folder of the test's own, emptied before and after.
struct ScreensFolder {
    std::string dir;
    explicit ScreensFolder(const std::string& name) {
        dir = std::filesystem::temp_directory_path().string() + "/lyren-" + name;
        std::filesystem::remove_all(dir);
        eng::Paths::SetDataDirOverride(dir);
    }
    ~ScreensFolder() {
        eng::Paths::SetDataDirOverride("");
        std::filesystem::remove_all(dir);
    }
    std::string folder() const { return ScreenSaveLoader::GetAssetPath(); }
    void Store(int n, const Screen& s) const {
        ASSERT_TRUE(SaveFile::WriteScreen(folder() + ScreenSaveLoader::NumberedName(n), s));
    }
    void Junk(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder() + name, std::ios::binary) << bytes;
    }
};

bool Filled(const Screen& s, int x, int y) {
    return s.GetBlock({x, y})->kind == Block::filled;
}
}  // namespace

TEST(ScreenFiles, NewScreensTakeTheNextNumberAndNeverOverwriteAFile) {
    ScreensFolder f("screen-numbers");
    for (int n = 1; n <= 3; ++n) f.Store(n, GroundScreen());
    auto fourth = ScreenSaveLoader::SaveScreen(ScreenFromRows({"#........."}), "");
    ASSERT_TRUE(fourth);
    EXPECT_EQ(*fourth, f.folder() + "screen 4.dat");

    // With screen 2 removed the count names screen 4 again, which holds a screen.
    std::filesystem::remove(f.folder() + "screen 2.dat");
    auto next = ScreenSaveLoader::SaveScreen(GroundScreen(), "");
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, f.folder() + "screen 5.dat");
    Screen kept = ScreenSaveLoader::LoadScreen(f.folder() + "screen 4.dat");
    EXPECT_TRUE(Filled(kept, 0, 0));
    EXPECT_FALSE(Filled(kept, 1, 0)) << "screen 4 was not overwritten";
}

TEST(ScreenFiles, ReadingAndWritingMissingOrDamagedFilesFailsWithAMessage) {
    ScreensFolder f("screen-damaged");
    eng::LogCapture log;
    f.Junk("screen 1.dat", "not a screen at all");
    Screen fallback = ScreenSaveLoader::LoadScreen(f.folder() + "screen 1.dat");
    EXPECT_EQ(fallback.blocks.size(), 180u);
    EXPECT_EQ(fallback.width, 10);
    EXPECT_EQ(fallback.height, 18);
    EXPECT_FALSE(Filled(fallback, 0, 0));
    EXPECT_TRUE(log.Contains("screen 1.dat"));

    EXPECT_FALSE(ScreenSaveLoader::TryLoadScreen(f.folder() + "screen 9.dat"));
    EXPECT_FALSE(ScreenSaveLoader::SaveScreen(GroundScreen(), f.folder() + "screen 9.dat"))
        << "only an empty path makes a file";
    EXPECT_FALSE(std::filesystem::exists(f.folder() + "screen 9.dat"));
}

TEST(ScreenFiles, AScreenFileClaimingAnyWidthIsLookedUpWithinItsBlocks) {
    ScreensFolder f("screen-width");
    // The editor never writes these, but a file may say anything; the widest once overflowed the
    // look-ups of cells and neighbours, and 17 rows of the first wrapped round to slot 9.
    for (int width : {1 << 30, 2021161081, -(1 << 30), INT_MIN, INT_MAX}) {
        Screen s;
        s.width = width;
        f.Store(1, s);
        auto read = ScreenSaveLoader::TryLoadScreen(f.folder() + "screen 1.dat");
        ASSERT_TRUE(read) << width;
        EXPECT_EQ(read->width, width) << "the file's size is kept";
        const bool wide = width > Screen::w;
        EXPECT_EQ(read->GetBlock({0, 0}) != nullptr, wide) << width;
        EXPECT_EQ(read->GetBlock({0, Screen::h - 1}), nullptr) << width;
        for (int i : {0, 179}) {
            EXPECT_EQ(read->GetNeighbourBlock(i, {0, 1}), nullptr) << width;
            EXPECT_EQ(read->GetNeighbourBlock(i, {0, -1}), nullptr) << width;
        }
    }
}

TEST(ScreenFiles, TheWriterReadsItsNumberedFileOrWarnsAndKeepsItsScreen) {
    ScreensFolder f("screen-writer-file");
    WriterScene s;
    s.SetScreens(3);
    s.Load(2);
    f.Store(2, GroundScreen());
    s.writer->SetScreenFromFile();
    EXPECT_TRUE(s.writer->loading);
    s.Run(s.writer->framesToLoad + 1);
    EXPECT_TRUE(s.HasCollider(5, 0)) << "the file's ground was written";

    f.Junk("screen 2.dat", std::string(40, '\x01'));
    eng::LogCapture log;
    s.writer->SetScreenFromFile();
    EXPECT_EQ(log.Count("save file conflicts, abandoning load for screen 2"), 1);
    EXPECT_FALSE(s.writer->loading);
    ASSERT_TRUE(s.writer->screen);
    EXPECT_TRUE(Filled(*s.writer->screen, 5, 0)) << "the writer keeps its screen";
}

TEST(ScreenFiles, TheWriterStoresItsScreenUnderItsNumber) {
    ScreensFolder f("screen-writer-save");
    WriterScene s;
    s.Write(3, 1, {"##.......#"});
    s.writer->SaveToFile();
    Screen read = ScreenSaveLoader::LoadScreen(f.folder() + "screen 1.dat");
    EXPECT_TRUE(Filled(read, 0, 0));
    EXPECT_FALSE(Filled(read, 2, 0));
    EXPECT_TRUE(Filled(read, 9, 0));
}

TEST(ScreenLibrary, ListsEveryScreenFileAsAPictureOfItsGround) {
    ScreensFolder f("screen-library");
    f.Store(1, ScreenFromRows({"#.........", "##########"}));
    f.Junk("screen 2.dat", "damaged");
    f.Junk("notes.txt", "not a screen file");
    eng::Engine e;
    eng::SetLogEcho(false);
    auto* manager = e.CreateObject("Library")->AddComponent<LibrarySceneManager>();
    manager->screenThumb = [](eng::Engine& en, eng::Object* parent) {
        eng::Object* o = en.CreateObject("Thumb", parent);
        o->AddComponent<ScreenThumb>();
        return o;
    };
    eng::LogCapture log;
    manager->LoadScreenFiles();
    ASSERT_EQ(manager->thumbs.size(), 2u) << "the .txt file is not a screen file";
    ASSERT_EQ(manager->screens.size(), 2u);

    const ScreenThumb& good = *manager->thumbs[0];
    EXPECT_EQ(good.screenPath, f.folder() + "screen 1.dat");
    ASSERT_TRUE(good.texture);
    EXPECT_EQ(good.texture->width(), 10);
    EXPECT_EQ(good.texture->height(), 18);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(good.PixelAt(x, 0), eng::Rgba::black()) << x;
    EXPECT_EQ(good.PixelAt(0, 1), eng::Rgba::black());
    EXPECT_EQ(good.PixelAt(1, 1), eng::Rgba::white());
    EXPECT_EQ(good.PixelAt(0, 17), eng::Rgba::white());

    EXPECT_FALSE(manager->thumbs[1]->texture) << "a damaged file gets no picture";
    EXPECT_TRUE(log.Contains("screen 2.dat"));
}
