#include <gtest/gtest.h>

#include "engine/Log.h"
#include "world/records/WorldFile.h"

using namespace Lyren;

namespace {
std::string Rows(int n, const std::string& row = "..........") {
    std::string out;
    for (int i = 0; i < n; ++i) out += row + "\n";
    return out;
}

// guid on line 1, name 2, environment 3, blank 4, "screen 0" on 5, its rows on 6 to 23.
std::string Header() {
    return "guid = g-1\nname = Test\nenvironment = Tundra\n\n";
}
std::string Valid() {
    return Header() + "screen 0\n" + Rows(18);
}

// A small two-screen tower kept beside these tests.
std::string SampleWorld() {
    return std::string(LYREN_TEST_SOURCE) + "/world/worlds/sample.world";
}

struct BadFile {
    const char* what;
    std::string text;
    int line;
    const char* message;
};
}  // namespace

TEST(WorldFile, TheSampleWorldReads) {
    auto asset = WorldFile::Load(SampleWorld(), "worlds/sample.world");
    ASSERT_TRUE(asset);
    const World& w = *asset->world;
    EXPECT_EQ(w.name, "Sample Tower");
    EXPECT_EQ(w.id, asset->GUID);
    EXPECT_EQ(w.environment, Environment::kind::Forest);
    ASSERT_EQ(w.screens.size(), 2u);
    const Screen& s = w.screens[0];
    // Rows are written top first: the file's last row of a screen is row 0.
    EXPECT_EQ(s.GetBlock({0, 1})->kind, Block::filled);
    EXPECT_EQ(s.GetBlock({0, 3})->kind, Block::window);
    EXPECT_EQ(s.GetBlock({2, 10})->kind, Block::solution);
    EXPECT_EQ(s.GetBlock({6, 15})->kind, Block::filled);
    EXPECT_EQ(s.GetBlock({0, 0})->kind, Block::empty);
    for (int i = 0; i < 180; ++i) EXPECT_EQ(s.blocks[i].pos, eng::Vec2i(i % 10, i / 10));
}

TEST(WorldFile, WritingAndReadingAgainKeepsTheWorld) {
    auto asset = WorldFile::Load(SampleWorld(), "sample");
    ASSERT_TRUE(asset);
    asset->startingAltitude = 7;
    auto again = WorldFile::Parse(WorldFile::Format(*asset), "again");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GUID, asset->GUID);
    EXPECT_EQ(again->startingAltitude, 7);
    EXPECT_EQ(again->world->author, asset->world->author);
    EXPECT_EQ(again->world->environment, asset->world->environment);
    ASSERT_EQ(again->world->screens.size(), asset->world->screens.size());
    for (size_t i = 0; i < again->world->screens.size(); ++i)
        for (int b = 0; b < 180; ++b)
            EXPECT_EQ(again->world->screens[i].blocks[b].kind,
                      asset->world->screens[i].blocks[b].kind);
}

TEST(WorldFile, MalformedFilesAreReportedWithNameAndLine) {
    ASSERT_TRUE(WorldFile::Parse(Valid(), "good.world"));
    const BadFile cases[] = {
        {"short row", Header() + "screen 0\n" + Rows(2) + ".........\n" + Rows(15), 8,
         "row 3 of screen 0 has 9 blocks, expected 10"},
        {"unknown block", Header() + "screen 0\n...x......\n" + Rows(17), 6, "'x' in column 4"},
        {"screen cut short", Header() + "screen 0\n" + Rows(5), 11,
         "screen 0 ends after 5 of 18 rows"},
        {"blank line inside a screen", Header() + "screen 0\n" + Rows(5) + "\n" + Rows(13), 11,
         "row 6 of screen 0 has 0 blocks"},
        {"screens out of order", Header() + "screen 1\n" + Rows(18), 5, "expected 'screen 0'"},
        {"unknown environment", "guid = g\nname = n\nenvironment = Jungle\n", 3,
         "unknown environment 'Jungle'"},
        {"unknown setting", "colour = red\n", 1, "unknown setting 'colour'"},
        {"repeated setting", "guid = a\nguid = b\n", 2, "'guid' is set twice"},
        {"neither", "guid = a\nhello\n", 2, "'hello' is neither a setting nor a screen"},
        {"bad altitude", "startingAltitude = high\n", 1,
         "startingAltitude 'high' is not a whole number"},
        {"setting after screens", Valid() + "author = late\n", 24,
         "settings belong before the screens"},
        {"no guid", "name = n\n\nscreen 0\n" + Rows(18), 22, "no guid"},
        {"no screens", "guid = g\nname = n\n", 3, "no screens"},
    };
    for (const BadFile& c : cases) {
        eng::LogCapture log;
        EXPECT_FALSE(WorldFile::Parse(c.text, "bad.world")) << c.what;
        ASSERT_EQ(log.Count(eng::LogLevel::Error), 1) << c.what;
        std::string expected = "bad.world:" + std::to_string(c.line) + ": " + c.message;
        EXPECT_NE(log.lines[0].text.find(expected), std::string::npos)
            << c.what << ": got " << log.lines[0].text;
    }
}

TEST(WorldFile, CarriageReturnsAndCommentsAreAllowed) {
    std::string text =
        "// a comment\r\n" + Header() + "screen 0\r\n" + Rows(17, "##########\r") + "..........";
    auto asset = WorldFile::Parse(text, "crlf.world");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->world->screens[0].GetBlock({0, 17})->kind, Block::filled);
    EXPECT_EQ(asset->world->screens[0].GetBlock({0, 0})->kind, Block::empty);
}

TEST(WorldFile, CreatureMarksAreEmptyBlocksWhereCreaturesWaitAndAreWrittenBack) {
    std::string rows = Rows(11) + "...c......\n" + Rows(6);
    auto asset = WorldFile::Parse(Header() + "screen 0\n" + Rows(18) + "screen 1\n" + rows, "c");
    ASSERT_TRUE(asset);
    const World& w = *asset->world;
    ASSERT_EQ(w.creaturePlaces.size(), 1u);
    EXPECT_EQ(w.creaturePlaces[0].screen, 1);
    EXPECT_EQ(w.creaturePlaces[0].pos, (eng::Vec2i{3, 6}));
    EXPECT_EQ(w.screens[1].GetBlock({3, 6})->kind, Block::empty);
    auto again = WorldFile::Parse(WorldFile::Format(*asset), "again");
    ASSERT_TRUE(again);
    ASSERT_EQ(again->world->creaturePlaces.size(), 1u);
    EXPECT_EQ(again->world->creaturePlaces[0].pos, (eng::Vec2i{3, 6}));
}
