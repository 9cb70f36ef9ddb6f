// The codec writes and reads saves straight from and into the records. Its bytes must be those of
// the general writer's tree of the same record, and whatever it reads (or leaves to the general
// reader) must come out as the general reader reads it, damaged files included.
#include <gtest/gtest.h>

#include <climits>

#include "progress/nrbf/Reader.h"
#include "progress/nrbf/Writer.h"
#include "progress/records/SaveCodec.h"
#include "progress/records/SaveCodecSchema.h"
#include "progress/records/SaveStream.h"

using namespace Lyren;
using eng::Vec2i;

namespace {

DeerSaveData Deer(int screen, Vec2i pos, std::string kind, bool wasNull = false) {
    DeerSaveData d;
    d.screen = screen;
    d.position = pos;
    d.saved = screen % 2 == 0;
    d.savedEver = true;
    d.hue = 0.1f * float(screen);
    d.creatureGUID = std::move(kind);
    d.creatureGUIDNull = wasNull;
    return d;
}

SaveData WithScreens(int screens) {
    SaveData d;
    d.world = World("Mossy Spire");
    d.world.id = "guid-w1";
    for (int s = 0; s < screens; ++s) {
        Screen screen;
        for (size_t i = 0; i < screen.blocks.size(); ++i)
            screen.blocks[i].kind = Block::Kind(int(i * 7 + size_t(s)) % 4);
        d.world.screens.push_back(screen);
    }
    return d;
}

// Records that exercise every way the layout or the ids can turn: texts shared or null, empty
// and filled containers, values outside the usual ranges.
std::vector<std::pair<const char*, SaveData>> Cases() {
    std::vector<std::pair<const char*, SaveData>> cases;
    cases.emplace_back("fresh from the game", SaveData());

    SaveData full = WithScreens(5);
    full.version = 3;
    full.world.author = "Ana";
    full.world.environment = Environment::kind::Tundra;
    full.world.startingAltitude = -120;
    full.screenIndex = 17;
    full.posX = 0.88f;
    full.posY = -1.5f;
    full.saveTime = 1234.5f;
    full.jumps = 345;
    full.finishedCurrentWorld = true;
    full.metMerchant = true;
    full.collectedItems = {"first", "", "d\xc3\xa9j\xc3\xa0 vu", "first"};
    full.allWorldData["guid-w1"].deer = {Deer(3, {4, 5}, "deer-1"), Deer(5, {-1, -1}, "")};
    full.allWorldData["guid-w1"].bestTime = 321.5f;
    full.allWorldData["guid-w2"].leastJumps = 9;
    full.inventory.inventory["trinket"] = {5, 9};
    full.inventory.inventory["dye"] = {0, 1};
    full.cloakColour = CloakColour::purple;
    full.playedTutorial = true;
    cases.emplace_back("every field set", full);

    // Equal texts one after the other are referred to without taking an id of their own.
    SaveData same = WithScreens(1);
    same.world.name = same.world.id = same.world.author = "x";
    same.collectedItems = {"a", "a", "b", "a", "x"};
    for (int i = 0; i < 6; ++i)
        same.allWorldData["x"].deer.push_back(Deer(i, {i, i}, i < 3 ? "k" : "x"));
    same.inventory.inventory["x"] = {1, 1};
    cases.emplace_back("shared texts", same);

    SaveData nulls = WithScreens(2);
    nulls.world.name.clear();
    nulls.world.nullTexts = {true, true, true};
    nulls.world.author = "kept";  // filled since, so written as text
    nulls.allWorldData[""].deer = {Deer(0, {0, 0}, "", true), Deer(1, {1, 1}, "", false)};
    cases.emplace_back("null texts", nulls);

    SaveData odd = WithScreens(0);
    odd.world.environment = Environment::kind(77);
    odd.cloakColour = CloakColour(-4);
    Screen strange({Block({INT_MIN, INT_MAX}, Block::Kind(9)), Block({40, -3}, Block::filled)}, 2,
                   1);
    odd.world.screens = {strange, Screen({}, 0, 0), strange};
    odd.allWorldData["w"].deer = {Deer(2, {INT_MAX, INT_MIN}, "k")};
    cases.emplace_back("values out of the usual ranges", odd);

    SaveData many = WithScreens(9);  // lists past one doubling of capacity
    for (int i = 0; i < 300; ++i) many.collectedItems.push_back("item-" + std::to_string(i % 7));
    for (int i = 0; i < 20; ++i) many.inventory.inventory["item-" + std::to_string(i)] = {i, i};
    cases.emplace_back("long lists", many);
    return cases;
}

std::string General(const SaveData& d) {
    return Nrbf::Writer().Write(SaveCodec::ToValue(d)).value();
}

Nrbf::Result<SaveData> GeneralRead(const std::string& bytes) {
    auto tree = Nrbf::Reader(Nrbf::ReadOptions{.knownTypes = &SaveSchema::Get().known}).Read(bytes);
    if (!tree) return Nrbf::Result<SaveData>::Fail(tree.error());
    return SaveCodec::SaveFromValue(tree.value());
}

// Two records read alike: the same bytes once written, and the same texts held as null.
void ExpectSame(const SaveData& a, const SaveData& b, const std::string& where) {
    EXPECT_EQ(SaveStream::Write(a), SaveStream::Write(b)) << where;
    EXPECT_EQ(a.world.nullTexts.name, b.world.nullTexts.name) << where;
    EXPECT_EQ(a.world.nullTexts.id, b.world.nullTexts.id) << where;
    EXPECT_EQ(a.world.nullTexts.author, b.world.nullTexts.author) << where;
}

TEST(SaveStream, WritesTheGeneralWritersBytes) {
    SaveCodec codec;
    for (const auto& [name, d] : Cases()) {
        std::string bytes = codec.Encode(d).value();
        EXPECT_EQ(bytes, General(d)) << name;
    }
    for (const Screen& s : {Screen(), WithScreens(1).world.screens[0], Screen({}, 0, 0)}) {
        std::string bytes = codec.Encode(s).value();
        EXPECT_EQ(bytes, Nrbf::Writer().Write(SaveCodec::ToValue(s)).value());
    }
}

TEST(SaveStream, ReadsItsOwnFilesStraightAsTheGeneralReaderDoes) {
    SaveCodec codec;
    for (const auto& [name, d] : Cases()) {
        std::string bytes = codec.Encode(d).value();
        auto straight = SaveStream::ReadSave(bytes);
        ASSERT_TRUE(straight.has_value()) << name << " was left to the general reader";
        auto general = GeneralRead(bytes);
        ASSERT_TRUE(general.ok()) << name << ": " << general.error();
        ExpectSame(*straight, general.value(), name);
        EXPECT_EQ(General(*straight), bytes) << name;
    }
    Screen s = WithScreens(1).world.screens[0];
    auto screen = SaveStream::ReadScreen(codec.Encode(s).value());
    ASSERT_TRUE(screen.has_value());
    EXPECT_EQ(codec.Encode(*screen).value(), codec.Encode(s).value());
    // Each kind of file is left to the general reader where the other is expected.
    EXPECT_FALSE(SaveStream::ReadScreen(codec.Encode(SaveData()).value()));
    EXPECT_FALSE(SaveStream::ReadSave(codec.Encode(s).value()));
}

// Every byte of a small save damaged in a few ways: the codec must come to the general reader's
// verdict each time, the same record or the same message.
TEST(SaveStream, DamagedFilesReadAsTheGeneralReaderReadsThem) {
    SaveData d = Cases()[2].second;  // shared texts: references back and forth
    d.world.screens[0].blocks.resize(3);
    d.inventory.inventory["dye"] = {2, 3};
    d.collectedItems.push_back("z");
    SaveCodec codec;
    const std::string good = codec.Encode(d).value();
    // One damage a byte, taking turns: cleared, low bit flipped, high bit flipped, all set.
    auto damaged = [](uint8_t b, size_t turn) {
        const uint8_t kinds[][2] = {{0x00, 0x00}, {0xFF, 0x01}, {0xFF, 0x80}, {0x00, 0xFF}};
        return char((b & kinds[turn % 4][0]) ^ kinds[turn % 4][1]);
    };
#ifdef LYREN_SANITIZED
    const size_t step = 5;
#else
    const size_t step = 1;
#endif
    int readAlike = 0;
    for (size_t at = 0; at < good.size(); at += step) {
        std::string bad = good;
        bad[at] = damaged(uint8_t(bad[at]), at / step);
        if (bad == good) continue;
        auto mine = codec.DecodeSave(bad);
        auto general = GeneralRead(bad);
        std::string where = "byte " + std::to_string(at);
        ASSERT_EQ(mine.ok(), general.ok())
            << where << ": " << (mine.ok() ? general.error() : mine.error());
        if (!mine.ok()) {
            EXPECT_EQ(mine.error(), general.error()) << where;
            continue;
        }
        ExpectSame(mine.value(), general.value(), where);
        ++readAlike;
    }
    EXPECT_GT(readAlike, 0);  // some damage only changes values, and those files still load
    // A file cut anywhere fails as the general reader fails.
    for (size_t n = 1; n < good.size(); n += 7 * step) {
        auto mine = codec.DecodeSave(good.substr(0, n));
        ASSERT_FALSE(mine.ok()) << n;
        EXPECT_EQ(mine.error(), GeneralRead(good.substr(0, n)).error()) << n;
    }
}

}  // namespace
