// A saved item the game doesn't know: logged, left out of the inventory screen, kept in the save.
#include "ItemsScene.h"
#include "progress/records/SaveFile.h"

using namespace Lyren;

// The save goes to disk and the log capture starts before Load(), so that what loading reports
// about the unknown key is caught. Count 4 and collected 6 differ, so swapped fields would show,
// and they are read back from the file after Save(), not from memory. The Trinket proves the
// screen still lists known items.
TEST_F(ItemsScene, ASavedItemTheGameDoesntKnowIsLoggedAndKept) {
    SaveData d;
    d.playedTutorial = true;
    d.inventory.inventory["from-a-later-version"] = {4, 6};
    d.inventory.inventory[DataLibrary::LoadFromAssets().ItemGUIDByName("Trinket")] = {2, 2};
    std::filesystem::create_directories(dir + "/Save");
    ASSERT_TRUE(SaveFile::Write(dir + "/Save/" + SaveFile::kFileName, d).ok());
    eng::LogCapture log;
    Load();
    EXPECT_TRUE(log.Contains("from-a-later-version"));
    Key(eng::Key::I);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Trinket"});
    EXPECT_EQ(Held("Trinket"), 2);
    Key(eng::Key::I);
    GameSystem::Save();
    auto onDisk = SaveFile::Read(dir + "/Save/" + SaveFile::kFileName);
    ASSERT_TRUE(onDisk.ok());
    const ItemQuantity& kept = onDisk.value().inventory.inventory.at("from-a-later-version");
    EXPECT_EQ(kept.count(), 4);
    EXPECT_EQ(kept.collected(), 6);
}
