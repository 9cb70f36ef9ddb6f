// A damaged dye file keeps what it can.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "archer/DyeHandler.h"
#include "engine/Log.h"
#include "engine/Paths.h"

using namespace Lyren;

TEST(DyeFile, ADamagedDyeIsLoggedByFileAndTheOthersStillLoad) {
    eng::SetLogEcho(false);
    const std::string dir = testing::TempDir() + "/dye-assets";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/dyes.json")
        << R"({"red": ["#4a2546", "#8c2f2f", "#c9482f", "#ee7b3a", "#e0b13c"],
        "blue": ["deep", "sea"], "green": ["#23402f", "#3a6a3c", "#5f9a3f", "#a5c94f", "no such colour"]})";
    eng::Paths::SetAssetsDirOverride(dir);
    DyeHandler h;
    eng::LogCapture log;
    // One damaged or absent dye is enough to make the whole load return false, even though red has
    // already been filled in.
    EXPECT_FALSE(h.LoadDyes("dyes.json"));
    eng::Paths::SetAssetsDirOverride("");
    EXPECT_EQ(h.red.colours.size(), 5u);
    EXPECT_TRUE(h.blue.colours.empty());
    // Four of green's five entries are valid, but one unreadable entry empties the whole dye: a
    // dye is kept complete or not at all, and never with a gap.
    EXPECT_TRUE(h.green.colours.empty());
    EXPECT_TRUE(log.Contains("dyes.json: the blue dye"));
    EXPECT_TRUE(log.Contains("dyes.json: the green dye"));
    EXPECT_TRUE(log.Contains("dyes.json: the black dye")) << "a missing dye is named too";
}
