// Storing the editor's screen into the world and into screen files, the screen library's view of
// them (a damaged file marked, never opened, never written over), and sharing a screen as text.
#include <fstream>

#include "EditorFixture.h"
#include "editor/EditorLink.h"
#include "editor/ScreenText.h"
#include "world/LibrarySceneManager.h"
#include "world/ScreenSaveLoader.h"
#include "world/ScreenThumb.h"

using namespace Lyren;
namespace fs = std::filesystem;

namespace {
// Opened as binary so that bytes are compared untranslated. A file that can't be opened gives an
// empty string.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// Contains no zero byte, so building the string from the literal keeps every character.
const std::string kGarbage = "not a screen at all\x01\x02\x03";
}  // namespace

TEST_F(EditorScene, TheScreenIsStoredInItsOwnFileAndReadBackAsPainted) {
    Open();
    const std::string folder = ScreenSaveLoader::GetAssetPath();
    // Someone's earlier screen is there already and must stay.
    std::ofstream(folder + "screen 1.dat", std::ios::binary) << kGarbage;
    Stroke(At(2, 6), At(5, 6));
    // The brush stays chosen until another is set, so the next stroke lays markers, which are
    // stored as solution cells and not as filled ones.
    bar->SetIvyBrush();
    Stroke(At(1, 6), At(1, 6));

    const std::string path = ui->SaveToFile();
    // An empty path would mean that nothing was stored.
    ASSERT_FALSE(path.empty());
    EXPECT_NE(path, folder + "screen 1.dat");
    EXPECT_EQ(Bytes(folder + "screen 1.dat"), kGarbage);
    std::optional<Screen> back = ScreenSaveLoader::TryLoadScreen(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetBlock({3, 6})->kind, Block::Kind::filled);
    EXPECT_EQ(back->GetBlock({1, 6})->kind, Block::Kind::solution);
    // A cell just above the stroke, to show that painting didn't spill over.
    EXPECT_EQ(back->GetBlock({3, 7})->kind, Block::Kind::empty);

    // Stored again, the same file is updated: no second file.
    bar->SetBlockBrush();
    Stroke(At(7, 9), At(7, 9));
    EXPECT_EQ(ui->SaveToFile(), path);
    EXPECT_EQ(ScreenSaveLoader::TryLoadScreen(path)->GetBlock({7, 9})->kind, Block::Kind::filled);
    // The garbage file and the one stored twice.
    EXPECT_EQ(eng::Paths::List(folder, "*.dat").size(), 2u);

    // The world keeps it too.
    ui->Save();
    // Saving into the world is a step of its own, apart from SaveToFile, so its copy is checked
    // separately.
    World* world = writer()->world;
    ASSERT_FALSE(world->screens.empty());
    EXPECT_EQ(world->screens[0].GetBlock({7, 9})->kind, Block::Kind::filled);
}

TEST_F(EditorScene, ADamagedScreenFileIsShownAsDamagedAndNeverOpenedOrWrittenOver) {
    const std::string folder = ScreenSaveLoader::GetAssetPath();
    Screen good;
    good.GetBlock({0, 0})->kind = Block::Kind::filled;
    // An empty path asks for a new file; the name chosen is returned.
    ASSERT_TRUE(ScreenSaveLoader::SaveScreen(good, ""));
    const std::string damaged = folder + "screen 2.dat";
    std::ofstream(damaged, std::ios::binary) << kGarbage;
    // The unnamed stream creates the file and closes it at once, leaving it with no bytes.
    std::ofstream(folder + "screen 3.dat", std::ios::binary);  // empty
    std::ofstream(folder + "notes.txt") << "ignored";

    e->LoadSceneNow(Scenes::kScreenLibrary);
    Run(3);
    auto managers = e->FindComponents<LibrarySceneManager>();
    ASSERT_EQ(managers.size(), 1u);
    // The good screen, the garbage and the empty file; the text file gets no thumb.
    ASSERT_EQ(managers[0]->thumbs.size(), 3u);
    int marked = 0;
    for (ScreenThumb* t : managers[0]->thumbs) {
        ASSERT_NE(t->damagedMark, nullptr);
        // The mark the player sees has to agree with the flag that the link's refusal is checked
        // against.
        EXPECT_EQ(t->damaged(), t->damagedMark->activeSelf()) << t->screenPath;
        marked += t->damaged();
        auto* link = t->object->GetComponent<EditorLink>();
        ASSERT_NE(link, nullptr);
        if (t->damaged()) {
            EXPECT_FALSE(link->LoadScene());
            // The refusal must also leave the token empty, or the next editor opened would still
            // be sent to the damaged file.
            EXPECT_TRUE(EditorToken::screenPath.empty());
        }
    }
    // Garbage and emptiness both count as damage.
    EXPECT_EQ(marked, 2);

    // Even told to open it, the editor starts a new screen and stores it elsewhere.
    EditorToken::screenPath = damaged;
    Open();
    // The token is cleared on opening, and the new screen below gets a path of its own.
    EXPECT_TRUE(EditorToken::screenPath.empty());
    Stroke(At(4, 4), At(4, 4));
    const std::string stored = ui->SaveToFile();
    EXPECT_FALSE(stored.empty());
    EXPECT_NE(stored, damaged);
    EXPECT_EQ(Bytes(damaged), kGarbage);
}

TEST_F(EditorScene, AScreenOpenedFromTheLibraryIsStoredBackToItsFile) {
    Screen s;
    s.GetBlock({3, 3})->kind = Block::Kind::filled;
    const std::optional<std::string> path = ScreenSaveLoader::SaveScreen(s, "");
    ASSERT_TRUE(path);
    // Must be set before Open, since the editor takes its screen from the token while it loads.
    EditorToken::screenPath = *path;
    Open();
    EXPECT_EQ(TileAt(3, 3), bar->tile);
    Stroke(At(6, 3), At(6, 3));
    // Unlike the damaged file, one that could be read stays the target for storing.
    EXPECT_EQ(ui->SaveToFile(), *path);
    EXPECT_EQ(ScreenSaveLoader::TryLoadScreen(*path)->GetBlock({6, 3})->kind, Block::Kind::filled);
}

TEST_F(EditorScene, AScreenSharedAsTextIsPaintedBackAsOneStroke) {
    Open();
    Stroke(At(1, 2), At(4, 2));
    bar->SetIvyBrush();
    Stroke(At(0, 2), At(0, 2));
    const std::string path = ui->ExportText();
    ASSERT_FALSE(path.empty());
    std::string text;
    ASSERT_TRUE(eng::Paths::ReadFile(path, text));
    // Row 2 from column 0: the marker as "s", the four blocks of columns 1 to 4 as "#", then five
    // empty cells as dots.
    EXPECT_NE(text.find("s####....."), std::string::npos) << text;

    // Wiping the row first means that the tiles found after the import can only have come from the
    // text.
    bar->SetEraserBrush();
    Stroke(At(0, 2), At(5, 2));
    ASSERT_EQ(TileAt(2, 2), nullptr);
    ASSERT_TRUE(ui->ImportText());
    EXPECT_EQ(TileAt(2, 2), bar->tile);
    EXPECT_EQ(TileAt(0, 2), bar->indicatorTile);
    // One undo takes back the whole import and returns to the wiped row; the eraser's stroke
    // before it stays in force.
    bar->Undo();
    EXPECT_EQ(TileAt(2, 2), nullptr);

    // Written over the exported file, which is the one ImportText reads. The unnamed stream closes
    // at the end of the statement, so the text is on disk before the import starts.
    std::ofstream(path) << "screen 0\n####\n";
    EXPECT_FALSE(ui->ImportText());
    // A name with no screen after it gives no result at all, not a blank screen.
    EXPECT_FALSE(ScreenText::Parse("name = x\n", "text").has_value());
}
