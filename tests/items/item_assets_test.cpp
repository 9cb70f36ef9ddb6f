// Item assets: the description's name marker, and damaged item files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "items/records/ShopItem.h"
#include "story/text/TTags.h"
#include "world/records/DataLibrary.h"

using namespace Lyren;

// The text opens in the normal colour, and the first marker becomes the item's name in the item
// colour, followed by a return to the normal one. "A pot of ***" therefore ends with a colour tag
// even though no text follows it. A second marker is left as it was written.
TEST(ShopItemText, TheFirstMarkerBecomesTheNameInTheItemColour) {
    const std::string W = TTags::normalColour, G = TTags::itemColour();
    struct Case {
        const char* description;
        std::string formatted;
    } cases[] = {
        {"*** to dye a cloak.", W + "" + G + "Ink" + W + " to dye a cloak."},
        {"A pot of ***", W + "A pot of " + G + "Ink" + W},
        {"The *** and the ***.", W + "The " + G + "Ink" + W + " and the ***."},
        {"No marker here.", W + "No marker here."},
        {"", W},
    };
    for (const Case& c : cases) {
        ShopItem item{"g", "Ink", c.description, 1};
        EXPECT_EQ(item.formattedDescription(), c.formatted) << c.description;
    }
    // The expected strings above are built from these two tags, so a wrong tag would pass there
    // unnoticed; here the tags are held to their literal text.
    EXPECT_EQ(W, "<color=\"white\">");
    EXPECT_EQ(G, "<color=#e8c170>");
}

// Of the four listed files one is whole, one is cut off in the middle of its JSON, one has no name
// and one names a picture that does not exist.
TEST(ItemAssets, ADamagedItemIsLoggedByNameAndTheRestLoad) {
    eng::SetLogEcho(false);
    const std::string dir = testing::TempDir() + "/item-assets";
    std::filesystem::create_directories(dir + "/items");
    std::ofstream(dir + "/library.json")
        << R"({"items": ["items/good.json", "items/broken.json", "items/nameless.json",
                         "items/unpainted.json"]})";
    std::ofstream(dir + "/items/good.json")
        << R"({"GUID": "a", "name": "Good", "description": "x", "value": 2})";
    std::ofstream(dir + "/items/broken.json") << R"({"GUID": "b", "name": )";
    std::ofstream(dir + "/items/nameless.json") << R"({"GUID": "c"})";
    std::ofstream(dir + "/items/unpainted.json")
        << R"({"GUID": "d", "name": "Unpainted", "sprite": "items/pictures/missing"})";
    eng::LogCapture log;
    DataLibrary lib = DataLibrary::Load(dir + "/library.json");
    // This has to stop the test on failure, because the next lines index into the list.
    ASSERT_EQ(lib.items.size(), 2u);
    EXPECT_EQ(lib.items[0].name, "Good");
    EXPECT_EQ(lib.items[1].name, "Unpainted");
    // A missing picture is logged but costs the item only its sprite, while a missing name costs
    // the whole item. Code that draws an item must therefore allow for a null sprite.
    EXPECT_EQ(lib.items[1].sprite, nullptr);
    EXPECT_TRUE(log.Contains("items/broken.json"));
    EXPECT_TRUE(log.Contains("items/nameless.json"));
    EXPECT_TRUE(log.Contains("items/unpainted.json"));
}

TEST(ItemAssets, EveryItemOfTheGameHasAPictureAndTheTwoFixedNamesAreThere) {
    eng::SetLogEcho(false);
    eng::LogCapture log;
    DataLibrary lib = DataLibrary::LoadFromAssets();
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    for (const ShopItem& i : lib.items) {
        ASSERT_TRUE(i.sprite) << i.name;
        EXPECT_TRUE(i.sprite->valid()) << i.name;
        // Without the marker the formatted description would never show the item's name.
        EXPECT_NE(i.description.find("***"), std::string::npos) << i.name;
    }
    EXPECT_FALSE(lib.ItemGUIDByName("Trinket").empty());
    EXPECT_FALSE(lib.ItemGUIDByName("Feather").empty());
}
