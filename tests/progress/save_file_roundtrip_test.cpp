// The save record and screens through the file format and back: every field, negative vectors,
// the class layout a .NET reader of the same classes expects, and files written by another
// program with libraries and record kinds of its own.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <map>

#include "progress/nrbf/KnownTypes.h"
#include "progress/nrbf/Reader.h"
#include "progress/nrbf/Writer.h"
#include "progress/nrbf_test_util.h"
#include "progress/records/SaveCodec.h"
#include "progress/records/SaveFile.h"

using namespace Lyren;
using eng::Vec2i;

namespace {

// Kinds run 0, 3, 2, 1 and repeat for seed 0, and 3, 2, 1, 0 for seed 1. Neighbouring screens
// therefore differ in each block, and screens that were swapped or blocks that were shifted show
// up in a comparison. Seeds four apart give the same pattern.
Screen PatternScreen(int seed) {
    Screen s;
    for (size_t i = 0; i < s.blocks.size(); ++i)
        s.blocks[i].kind = Block::Kind(int(i * 7 + size_t(seed) * 3) % 4);
    return s;
}

// Takes the six fields that a deer record stores, so a test has to choose a value for each.
DeerSaveData Deer(int screen, Vec2i pos, bool saved, bool ever, float hue, std::string kind) {
    DeerSaveData d;
    d.screen = screen;
    d.position = pos;
    d.saved = saved;
    d.savedEver = ever;
    d.hue = hue;
    d.creatureGUID = std::move(kind);
    return d;
}

// Every field away from its default.
SaveData FullSave(int screens) {
    // The argument sets the number of screens, and the second deer's screen index with it. Other
    // tests count on particular values here: 345 jumps, the world's name, and guid-w1 with its two
    // deer.
    SaveData d;
    d.version = 3;
    d.world = World("Mossy Spire");
    d.world.id = "guid-w1";
    d.world.author = "Ana";
    d.world.environment = Environment::kind::Tundra;
    d.world.startingAltitude = -120;
    for (int s = 0; s < screens; ++s) d.world.screens.push_back(PatternScreen(s));
    d.screenIndex = 17;
    d.posX = 0.88f;
    d.posY = -1.5f;
    d.saveTime = 1234.5f;
    d.lastTrinketTime = 99.25f;
    d.jumps = 345;
    d.falls = 12;
    d.finishedCurrentWorld = true;
    d.feathers = 4;
    d.metMerchant = true;
    // An empty text in the middle of the list must keep its place, and the last text is 9 bytes
    // for 7 characters, so a length counted in characters would cut it short.
    d.collectedItems = {"first", "", "d\xc3\xa9j\xc3\xa0 vu"};
    WorldSaveData& w1 = d.allWorldData["guid-w1"];
    w1.bestTime = 321.5f;
    w1.leastJumps = 40;
    w1.leastFalls = 2;
    // The second deer has negative coordinates, an empty text and differing flags, so saved and
    // savedEver cannot be exchanged unnoticed.
    w1.deer = {Deer(3, {4, 5}, true, true, 0.25f, "deer-1"),
               Deer(screens, {-1, -1}, false, true, 0.75f, "")};
    d.allWorldData["guid-w2"].bestTime = 0;
    // Different numbers for count and collected reveal the two being swapped.
    d.inventory.inventory["trinket"] = {5, 9};
    d.inventory.inventory["dye"] = {0, 1};
    d.cloakColour = CloakColour::purple;
    d.playedTutorial = true;
    return d;
}

// The size check returns from this function before the loop could index past the shorter list. It
// does not stop the calling test, which goes on to its next comparison.
void ExpectSameScreen(const Screen& a, const Screen& b, const std::string& where) {
    EXPECT_EQ(a.width, b.width) << where;
    EXPECT_EQ(a.height, b.height) << where;
    ASSERT_EQ(a.blocks.size(), b.blocks.size()) << where;
    for (size_t i = 0; i < a.blocks.size(); ++i) {
        EXPECT_EQ(a.blocks[i].pos, b.blocks[i].pos) << where << " block " << i;
        EXPECT_EQ(a.blocks[i].kind, b.blocks[i].kind) << where << " block " << i;
    }
}

// Compares member by member so that a failure names what was lost; a member added to the record
// needs a line here too. Floats are compared exactly, since they are stored bit for bit. Whether
// an empty text was null in the file is not compared.
void ExpectSameSave(const SaveData& a, const SaveData& b) {
    EXPECT_EQ(a.version, b.version);
    EXPECT_EQ(a.world.name, b.world.name);
    EXPECT_EQ(a.world.id, b.world.id);
    EXPECT_EQ(a.world.author, b.world.author);
    EXPECT_EQ(a.world.environment, b.world.environment);
    EXPECT_EQ(a.world.startingAltitude, b.world.startingAltitude);
    ASSERT_EQ(a.world.screens.size(), b.world.screens.size());
    for (size_t s = 0; s < a.world.screens.size(); ++s)
        ExpectSameScreen(a.world.screens[s], b.world.screens[s], "screen " + std::to_string(s));
    EXPECT_EQ(a.screenIndex, b.screenIndex);
    EXPECT_EQ(a.posX, b.posX);
    EXPECT_EQ(a.posY, b.posY);
    EXPECT_EQ(a.saveTime, b.saveTime);
    EXPECT_EQ(a.lastTrinketTime, b.lastTrinketTime);
    EXPECT_EQ(a.jumps, b.jumps);
    EXPECT_EQ(a.falls, b.falls);
    EXPECT_EQ(a.finishedCurrentWorld, b.finishedCurrentWorld);
    EXPECT_EQ(a.feathers, b.feathers);
    EXPECT_EQ(a.metMerchant, b.metMerchant);
    EXPECT_EQ(a.collectedItems, b.collectedItems);
    // Equal sizes, together with each key of one map being found in the other, mean that the keys
    // are the same.
    ASSERT_EQ(a.allWorldData.size(), b.allWorldData.size());
    for (auto& [id, w] : a.allWorldData) {
        ASSERT_TRUE(b.allWorldData.count(id)) << id;
        const WorldSaveData& v = b.allWorldData.at(id);
        EXPECT_EQ(w.bestTime, v.bestTime) << id;
        EXPECT_EQ(w.leastJumps, v.leastJumps) << id;
        EXPECT_EQ(w.leastFalls, v.leastFalls) << id;
        ASSERT_EQ(w.deer.size(), v.deer.size()) << id;
        for (size_t i = 0; i < w.deer.size(); ++i) {
            EXPECT_EQ(w.deer[i].screen, v.deer[i].screen);
            EXPECT_EQ(w.deer[i].position, v.deer[i].position);
            EXPECT_EQ(w.deer[i].saved, v.deer[i].saved);
            EXPECT_EQ(w.deer[i].savedEver, v.deer[i].savedEver);
            EXPECT_EQ(w.deer[i].hue, v.deer[i].hue);
            EXPECT_EQ(w.deer[i].creatureGUID, v.deer[i].creatureGUID);
        }
    }
    ASSERT_EQ(a.inventory.inventory.size(), b.inventory.inventory.size());
    for (auto& [guid, q] : a.inventory.inventory) {
        ASSERT_TRUE(b.inventory.inventory.count(guid)) << guid;
        EXPECT_EQ(q.count(), b.inventory.inventory.at(guid).count()) << guid;
        EXPECT_EQ(q.collected(), b.inventory.inventory.at(guid).collected()) << guid;
    }
    EXPECT_EQ(a.cloakColour, b.cloakColour);
    EXPECT_EQ(a.playedTutorial, b.playedTutorial);
}

// Empties the folder first, so nothing from an earlier run can be read by mistake. Tests need
// different names, or one would delete another's files.
std::string TempFolder(const std::string& name) {
    std::string dir = testing::TempDir() + "/" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(SaveFileRoundTrip, AFortyScreenWorldComesBackFieldForField) {
    std::string path = TempFolder("save-roundtrip") + "/SaveData.dat";
    // Forty screens make a save of realistic depth, with many blocks sharing the same few class
    // layouts by id.
    SaveData saved = FullSave(40);
    ASSERT_TRUE(SaveFile::Write(path, saved).ok());
    auto loaded = SaveFile::Read(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    ExpectSameSave(saved, loaded.value());

    // A record fresh from the game, and one with an empty world list and no deer.
    for (SaveData d : {SaveData(), FullSave(0)}) {
        // These go through the codec in memory, without a file.
        auto back = SaveCodec().DecodeSave(SaveCodec().Encode(d).value());
        ASSERT_TRUE(back.ok()) << back.error();
        ExpectSameSave(d, back.value());
    }
}

// Sends the same six vectors along three ways: in a deer record, in a block within a save, and in
// a block within a screen file. The extremes would expose a narrowing or a sign lost in any of the
// four bytes.
TEST(SaveFileRoundTrip, IntegerVectorsKeepTheirSignsAndExtremes) {
    const Vec2i cases[] = {{0, 0},    {-1, -1},           {-7, 3},
                           {12, -40}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}};
    SaveData d;
    Screen s;
    for (size_t i = 0; i < std::size(cases); ++i) {
        d.allWorldData["w"].deer.push_back(Deer(int(i), cases[i], false, false, 0, "k"));
        s.blocks[i].pos = cases[i];
    }
    d.world.screens.push_back(s);
    SaveCodec codec;
    auto back = codec.DecodeSave(codec.Encode(d).value());
    ASSERT_TRUE(back.ok()) << back.error();
    auto screen = codec.DecodeScreen(codec.Encode(s).value());
    ASSERT_TRUE(screen.ok()) << screen.error();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(back.value().allWorldData["w"].deer[i].position, cases[i]) << i;
        EXPECT_EQ(back.value().world.screens[0].blocks[i].pos, cases[i]) << i;
        EXPECT_EQ(screen.value().blocks[i].pos, cases[i]) << i;
    }
}

TEST(SaveFileRoundTrip, ScreenFilesHoldOneScreen) {
    std::string path = TempFolder("screen-roundtrip") + "/screen 1.dat";
    Screen s = PatternScreen(5);
    ASSERT_TRUE(SaveFile::WriteScreen(path, s).ok());
    auto back = SaveFile::ReadScreen(path);
    ASSERT_TRUE(back.ok()) << back.error();
    ExpectSameScreen(s, back.value(), "screen file");
    // Either kind of file is refused where the other is expected.
    EXPECT_FALSE(SaveFile::Read(path).ok());
    // Writes over the screen file at the same path, so the refusal below comes from the content
    // and not from the name.
    ASSERT_TRUE(SaveFile::Write(path, SaveData()).ok());
    auto wrong = SaveFile::ReadScreen(path);
    ASSERT_FALSE(wrong.ok());
    EXPECT_NE(wrong.error().find("SaveData where Lyren.Screen was expected"), std::string::npos)
        << wrong.error();
}

// The contract with a .NET reader holding classes of these names and fields: each class record
// with its library and its members, in declaration order, with the member types the platform's
// formatter records. Written out here by hand, apart from the code that writes them.
TEST(SaveFileLayout, EveryClassRecordIsLaidOutAsTheFormatterLaysItOut) {
    // Builds a table of expected layouts, encodes a filled save, and walks the tree read back from
    // it to collect the layouts actually written. The two tables must then match both ways.
    const std::string lyren = "Lyren, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    const std::string engine = "LyrenEngine, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    const std::string str =
        "System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
        "PublicKeyToken=b77a5c561934e089";
    // Takes the element type with its library already attached, whereas the two helpers below add
    // the game's library themselves.
    auto list = [&](const std::string& t) {
        return "System.Collections.Generic.List`1[[" + t + "]]";
    };
    auto dict = [&](const std::string& v) {
        return "System.Collections.Generic.Dictionary`2[[" + str + "],[" + v + ", " + lyren + "]]";
    };
    auto pair = [&](const std::string& v) {
        return "System.Collections.Generic.KeyValuePair`2[[" + str + "],[" + v + ", " + lyren +
               "]]";
    };
    const std::string comparer =
        "System.Collections.Generic.GenericEqualityComparer`1[[" + str + "]]";
    // Ends just before the name of the pair array, which differs between dictionaries and is
    // appended in the table.
    const std::string dictMembers = "Version:Int32 Comparer:SystemClass " + comparer +
                                    " HashSize:Int32 KeyValuePairs:SystemClass ";
    // Maps a class name to its library and its members, the latter as name:type parted by single
    // spaces, which is the text the walk below puts together. Classes of the system have an empty
    // library, as their records carry no library id.
    const std::map<std::string, std::pair<std::string, std::string>> expected{
        {"SaveData",
         {lyren,
          "version:Int32 world:Class Lyren.World screenIndex:Int32 posX:Single posY:Single "
          "saveTime:Single lastTrinketTime:Single jumps:Int32 falls:Int32 "
          "finishedCurrentWorld:Boolean feathers:Int32 metMerchant:Boolean "
          "collectedItems:SystemClass " +
              list(str) + " allWorldData:SystemClass " + dict("WorldSaveData") +
              " inventory:Class InventoryData cloakColour:Class DyeHandler+Colour "
              "playedTutorial:Boolean"}},
        {"Lyren.World",
         {lyren, "name:String id:String author:String screens:SystemClass " +
                     list("Lyren.Screen, " + lyren) +
                     " environment:Class Lyren.Environment+kind startingAltitude:Int32"}},
        {"Lyren.Screen", {lyren, "blocks:Class Lyren.Block[] width:Int32 height:Int32"}},
        {"Lyren.Block", {lyren, "pos:Class eng.Vec2i kind:Class Lyren.Block+Kind"}},
        {"eng.Vec2i", {engine, "x:Int32 y:Int32"}},
        {"Lyren.Block+Kind", {lyren, "value__:Int32"}},
        {"Lyren.Environment+kind", {lyren, "value__:Int32"}},
        {"DyeHandler+Colour", {lyren, "value__:Int32"}},
        {"WorldSaveData",
         {lyren, "bestTime:Single leastJumps:Int32 leastFalls:Int32 deer:SystemClass " +
                     list("DeerSaveData, " + lyren)}},
        {"DeerSaveData",
         {lyren,
          "screen:Int32 position:Class eng.Vec2i saved:Boolean savedEver:Boolean hue:Single "
          "creatureGUID:String"}},
        {"InventoryData", {lyren, "inventory:SystemClass " + dict("ItemQuantity")}},
        {"ItemQuantity", {lyren, "count_:Int32 collected_:Int32"}},
        {list(str), {"", "_items:String[] _size:Int32 _version:Int32"}},
        {list("Lyren.Screen, " + lyren),
         {"", "_items:Class Lyren.Screen[] _size:Int32 _version:Int32"}},
        {list("DeerSaveData, " + lyren),
         {"", "_items:Class DeerSaveData[] _size:Int32 _version:Int32"}},
        {dict("WorldSaveData"), {"", dictMembers + pair("WorldSaveData") + "[]"}},
        {dict("ItemQuantity"), {"", dictMembers + pair("ItemQuantity") + "[]"}},
        {pair("WorldSaveData"), {"", "key:String value:Class WorldSaveData"}},
        {pair("ItemQuantity"), {"", "key:String value:Class ItemQuantity"}},
        {comparer, {"", ""}},
    };

    // Read back without the game's list, so each record is seen as the file describes it.
    auto tree = Nrbf::Reader().Read(SaveCodec().Encode(FullSave(2)).value());
    // The save has to be a filled one: an empty list or dictionary would leave its element class
    // out of the file and the table would come up short.
    ASSERT_TRUE(tree.ok()) << tree.error();
    std::map<std::string, std::pair<std::string, std::string>> seen;
    // A worklist of pointers into the tree, which has to outlive it. Order does not matter,
    // because results go into a map by class name. Nodes already seen are not remembered, so the
    // walk relies on the save having no cycles.
    std::vector<const Nrbf::Value*> todo{&tree.value()};
    while (!todo.empty()) {
        const Nrbf::Value* v = todo.back();
        todo.pop_back();
        if (const Nrbf::Object* o = v->AsObject()) {
            std::string members;
            // Puts a space between members but not before the first, as in the expected texts.
            for (auto& m : o->cls->members)
                members += (members.empty() ? "" : " ") + m.name + ":" + Nrbf::Describe(m.type);
            seen[o->ClassName()] = {o->cls->library, members};
            for (auto& child : o->values) todo.push_back(&child);
        } else if (const Nrbf::Array* a = v->AsArray()) {
            for (auto& child : a->items) todo.push_back(&child);
        }
    }
    // With every expected class found below, equal counts also rule out classes that nobody
    // listed.
    EXPECT_EQ(seen.size(), expected.size());
    for (auto& [name, layout] : expected) {
        ASSERT_TRUE(seen.count(name)) << "no record of " << name;
        EXPECT_EQ(seen[name].first, layout.first) << name;
        EXPECT_EQ(seen[name].second, layout.second) << name;
    }
}

using Renames = std::vector<std::pair<std::string, std::string>>;

// Replaces the library's full name, so the names of classes stay as they are.
const Renames kAnotherLibrary{{"Lyren, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null",
                               "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, "
                               "PublicKeyToken=null"}};

// Another program's names for the same classes (by default only another library), kept through
// every class and member type.
Nrbf::Value Relabelled(const Nrbf::Value& v, std::map<const void*, Nrbf::Value>& done,
                       const Renames& renames = kAnotherLibrary) {
    // Works on parts of names, because a generic type's name contains its element type and that
    // type's library. The search starts over after each replacement, so a new name must not
    // contain the old one, or the loop would not end. The pairs apply in order, each to the result
    // of the one before.
    auto swap = [&](std::string s) {
        for (auto& [from, to] : renames)
            for (size_t at; (at = s.find(from)) != std::string::npos;)
                s.replace(at, from.size(), to);
        return s;
    };
    // The type is passed by value, so the original class description is left alone.
    auto retype = [&](Nrbf::MemberType t) {
        t.className = swap(t.className);
        t.library = swap(t.library);
        return t;
    };
    if (const Nrbf::Object* o = v.AsObject()) {
        // An object reached twice gives the same copy both times, so sharing survives the
        // relabelling. The map is keyed by address and is valid just as long as the source tree.
        // An object is entered after its children are copied, so the tree must be free of cycles.
        if (auto it = done.find(o); it != done.end()) return it->second;
        std::vector<Nrbf::Member> members;
        for (auto& m : o->cls->members) members.push_back({m.name, retype(m.type)});
        std::vector<Nrbf::Value> values;
        for (auto& child : o->values) values.push_back(Relabelled(child, done, renames));
        return done[o] = Nrbf::NewObject(
                   Nrbf::MakeClass(swap(o->cls->name), swap(o->cls->library), members), values,
                   o->valueType);
    }
    if (const Nrbf::Array* a = v.AsArray()) {
        // The copy at first shares its items with the original; each is then replaced by its
        // relabelled form, leaving the source array unchanged.
        auto copy = std::make_shared<Nrbf::Array>(*a);
        copy->element = retype(a->element);
        for (auto& item : copy->items) item = Relabelled(item, done, renames);
        return copy;
    }
    // Numbers, texts and nulls carry no class name and pass through as they are.
    return v;
}

TEST(SaveFileForeign, AnotherProgramsLibrariesLoadAndNullRecordsReadAsEmpty) {
    SaveData d = FullSave(3);
    std::map<const void*, Nrbf::Value> done;
    Nrbf::Value tree = Relabelled(SaveCodec::ToValue(d), done);
    auto bytes = Nrbf::Writer().Write(tree);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    // Confirms that the other library's name reached the file, since otherwise the decoding would
    // only test our own names.
    ASSERT_NE(bytes.value().find("Assembly-CSharp"), std::string::npos);
    SaveCodec codec;
    auto back = codec.DecodeSave(bytes.value());
    ASSERT_TRUE(back.ok()) << back.error();
    ExpectSameSave(d, back.value());

    // Members the platform leaves null when never set read as empty records.
    Nrbf::Object* root = tree.AsObject();
    // The nulls go into the tree that was just written, so this second file still has the foreign
    // library names.
    for (const char* m : {"world", "collectedItems", "allWorldData", "inventory"})
        root->Find(m)->data = Nrbf::Null{};
    auto empty = codec.DecodeSave(Nrbf::Writer().Write(tree).value());
    ASSERT_TRUE(empty.ok()) << empty.error();
    EXPECT_TRUE(empty.value().world.screens.empty());
    EXPECT_TRUE(empty.value().world.name.empty());
    EXPECT_TRUE(empty.value().allWorldData.empty());
    EXPECT_TRUE(empty.value().inventory.inventory.empty());
    // A member that was not set to null keeps its value from FullSave, so the nulls before and
    // after it did not disturb the reading.
    EXPECT_EQ(empty.value().jumps, 345);
}

// The first record of the class in the tree, depth first; the tree must hold one.
Nrbf::Object* FirstRecord(const Nrbf::Value& root, std::string_view className) {
    // The result points into the tree and can be used to change it, so the tree has to stay alive
    // while it is in use.
    std::vector<const Nrbf::Value*> todo{&root};
    while (!todo.empty()) {
        const Nrbf::Value* v = todo.back();
        todo.pop_back();
        if (Nrbf::Object* o = v->AsObject()) {
            if (Nrbf::CanonicalTypeName(o->ClassName()) == className) return o;
            // Children are pushed last to first so that the first one is popped next. Testing
            // before decrementing lets the unsigned index stop at 0: three children give 2, 1, 0
            // and none give no step.
            for (size_t i = o->values.size(); i-- > 0;) todo.push_back(&o->values[i]);
        } else if (const Nrbf::Array* a = v->AsArray()) {
            for (size_t i = a->items.size(); i-- > 0;) todo.push_back(&a->items[i]);
        }
    }
    // Marks the test as failed without ending it; the caller then gets an object that belongs to
    // no tree rather than a null pointer.
    ADD_FAILURE() << "no " << className;
    static Nrbf::Object none;
    return &none;
}

// Saves of other writers: the vector under their own class and library names, the game's classes
// in their own library, and texts they never set left null. Each reads field for field, and is
// written back under our names with the null texts still null.
TEST(SaveFileForeign, OtherWritersNamesAndNullTextsRoundTrip) {
    const std::string lyren = "Lyren, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    const std::string engine = "LyrenEngine, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    const std::string other =
        "Lyren.Game, Version=2.0.0.0, Culture=neutral, PublicKeyToken=0123456789abcdef";
    // The vector's new name must be the first pair of each list, as the loop reads it from there.
    // The library pairs are applied to class names too, where generic names contain them.
    const Renames writers[] = {
        {{"eng.Vec2i", "Geometry.IntPoint"},
         {engine, "Geometry.Tools, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null"},
         {lyren, "Climber, Version=3.2.0.0, Culture=neutral, PublicKeyToken=null"}},
        // The vector as a class of the game's own library.
        {{"eng.Vec2i", "Tiles+Cell"}, {engine, other}, {lyren, other}},
    };
    for (const Renames& renames : writers) {
        const std::string& vectorName = renames[0].second;
        SaveData expected = FullSave(3);
        std::map<const void*, Nrbf::Value> done;
        Nrbf::Value tree = Relabelled(SaveCodec::ToValue(expected), done, renames);
        // Nulls are set in the tree and the matching texts cleared in the expected record, because
        // a null text is an empty one in memory. The first deer found depth first is the first one
        // of guid-w1.
        Nrbf::Object* world = FirstRecord(tree, "Lyren.World");
        world->Find("author")->data = Nrbf::Null{};
        world->Find("id")->data = Nrbf::Null{};
        FirstRecord(tree, "DeerSaveData")->Find("creatureGUID")->data = Nrbf::Null{};
        expected.world.author.clear();
        expected.world.id.clear();
        expected.allWorldData["guid-w1"].deer[0].creatureGUID.clear();

        auto bytes = Nrbf::Writer().Write(tree);
        ASSERT_TRUE(bytes.ok()) << bytes.error();
        // Both checks are on the input: the file has the other writer's vector name and none of
        // ours, so a successful load cannot be due to a familiar name.
        ASSERT_NE(bytes.value().find(vectorName), std::string::npos) << vectorName;
        ASSERT_EQ(bytes.value().find("eng.Vec2i"), std::string::npos) << vectorName;
        SaveCodec codec;
        auto loaded = codec.DecodeSave(bytes.value());
        ASSERT_TRUE(loaded.ok()) << vectorName << ": " << loaded.error();
        ExpectSameSave(expected, loaded.value());

        // Encoding what was loaded must not carry the other writer's names along.
        std::string saved = codec.Encode(loaded.value()).value();
        EXPECT_EQ(saved.find(vectorName), std::string::npos) << vectorName;
        auto again = codec.DecodeSave(saved);
        ASSERT_TRUE(again.ok()) << vectorName << ": " << again.error();
        ExpectSameSave(expected, again.value());
        // Read without the game's types, as the file holds it.
        auto raw = Nrbf::Reader().Read(saved);
        ASSERT_TRUE(raw.ok()) << raw.error();
        // The decoded record shows a null text as empty, so the difference between null and empty
        // has to be looked for in the raw tree.
        const Nrbf::Object* savedWorld = FirstRecord(raw.value(), "Lyren.World");
        EXPECT_TRUE(savedWorld->Find("author")->IsNull()) << vectorName;
        EXPECT_TRUE(savedWorld->Find("id")->IsNull()) << vectorName;
        // A text that was set stays a text, which shows that not simply all texts of the record
        // were written as null.
        EXPECT_EQ(*savedWorld->Find("name")->AsString(), "Mossy Spire") << vectorName;
        const Nrbf::Object* savedDeer = FirstRecord(raw.value(), "DeerSaveData");
        EXPECT_TRUE(savedDeer->Find("creatureGUID")->IsNull()) << vectorName;
        EXPECT_EQ(savedDeer->Find("position")->AsObject()->ClassName(), "eng.Vec2i");

        // Once the game fills a text that was null, it is saved as that text.
        SaveData filled = again.value();
        // The copy still carries the marks that say which texts were null, and assigning a text
        // does not touch them. Encoding must therefore let a filled text win over its mark.
        filled.world.author = "Ana";
        filled.allWorldData["guid-w1"].deer[0].creatureGUID = "deer-2";
        auto back = codec.DecodeSave(codec.Encode(filled).value());
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_EQ(back.value().world.author, "Ana");
        // After another round trip the mark is gone, because the file now holds a real text.
        EXPECT_FALSE(back.value().world.nullTexts.author);
        EXPECT_EQ(back.value().allWorldData["guid-w1"].deer[0].creatureGUID, "deer-2");
    }
}

// A screen file as a formatter may write it with types left out (the known list supplies them),
// its own library names, a shared block, an unfilled slot and a struct layout reused by id.
TEST(SaveFileForeign, UntypedRecordsSharedBlocksAndEmptySlots) {
    // Builds the stream by hand, as the game's own writer does not produce these forms. Class
    // records of kind 3 give member names without types, so the reader has to know from its list
    // how many bytes a value takes.
    nrbf_test::Bytes b;
    b.Header(1).U8(12).I32(2).Str("Assembly-CSharp");
    b.U8(3).I32(1).Str("Lyren.Screen").I32(3).Str("blocks").Str("width").Str("height").I32(2);
    b.U8(9).I32(3).I32(2).I32(2);
    // An array of four slots with id 3: block 4, a null, block 5, then block 4 again. The blocks
    // themselves follow later, so the references point forward.
    b.U8(7).I32(3).U8(0).I32(1).I32(4).U8(4).Str("Lyren.Block").I32(2);
    b.U8(9).I32(4).U8(10).U8(9).I32(5).U8(9).I32(4);
    b.U8(3).I32(4).Str("Lyren.Block").I32(2).Str("pos").Str("kind").I32(2);
    // A library record stands between the head of block 4 and its first value, and must be taken
    // in without being mistaken for that value.
    b.U8(12).I32(6).Str("Engine.Math");
    // The vector is written in place as block 4's position. Its negative id is not referred to as
    // an object, but later records use it to name the layout.
    b.U8(3).I32(-7).Str("eng.Vec2i").I32(2).Str("x").Str("y").I32(6).I32(-3).I32(7);
    b.U8(3).I32(-8).Str("Lyren.Block+Kind").I32(1).Str("value__").I32(2).I32(1);
    // Block 5 gives no names of its own. It borrows the layout of record 4, its position that of
    // record -7 and its kind that of record -8.
    b.U8(1).I32(5).I32(4);
    b.U8(1).I32(-9).I32(-7).I32(0).I32(1);
    b.U8(1).I32(-10).I32(-8).I32(3);
    b.End();

    auto s = SaveCodec().DecodeScreen(b.s);
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(s.value().width, 2);
    EXPECT_EQ(s.value().height, 2);
    ASSERT_EQ(s.value().blocks.size(), 4u);
    // The null slot becomes an empty block at the place its index gives: slot 1 in a width of 2 is
    // column 1, row 0. The last slot keeps the shared block's own position (-3, 7), not the (1, 1)
    // its index would give.
    const std::pair<Vec2i, Block::Kind> want[] = {{{-3, 7}, Block::filled},
                                                  {{1, 0}, Block::empty},
                                                  {{0, 1}, Block::solution},
                                                  {{-3, 7}, Block::filled}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s.value().blocks[i].pos, want[i].first) << i;
        EXPECT_EQ(s.value().blocks[i].kind, want[i].second) << i;
    }
}

}  // namespace

// How another writer's surrogate may have written an integer vector: its record kind, the name
// of its class, and its members with their primitive types.
struct ForeignVector {
    const char* name;
    int kind;  // ClassWithMembersAndTypes 5, ClassWithMembers 3, and their system forms 4, 2
    const char* className;
    std::vector<std::pair<const char*, int>>
        members;        // primitive types: Int32 8, Int64 9, Single 11
    const char* error;  // part of the message, or null when the vector reads
};

// A screen of two blocks; the first block's position is a vector record as `v` describes it,
// the second's refers back to that record's class (ClassWithId).
std::string ScreenWithForeignVectors(const ForeignVector& v, Vec2i a, Vec2i b) {
    // Kinds 5 and 4 state their member types, and kinds 4 and 2 leave out the library. These two
    // flags decide which parts of the vector record are written.
    const bool typed = v.kind == 5 || v.kind == 4, system = v.kind == 4 || v.kind == 2;
    // Writes the vector in full the first time, and afterwards just an id and a reference to
    // layout -5. The first call must therefore use id -5 and come earlier in the stream than the
    // second.
    auto vector = [&](nrbf_test::Bytes& out, int id, Vec2i p, bool again) {
        if (again) {
            out.U8(1).I32(id).I32(-5);
        } else {
            out.U8(v.kind).I32(id).Str(v.className).I32(int(v.members.size()));
            for (auto& m : v.members) out.Str(m.first);
            if (typed) {
                // The format wants the type kinds of all members first, 0 for a primitive, and
                // after them the primitive types themselves.
                for (size_t i = 0; i < v.members.size(); ++i) out.U8(0);
                for (auto& m : v.members) out.U8(m.second);
            }
            if (!system) out.I32(10);
        }
        for (auto& [member, type] : v.members) {
            // Values are chosen by member name, so a class listing y before x gets them in that
            // order, and members with other names get 0. The conversion to std::string makes this
            // compare texts rather than pointers.
            int32_t value = member == std::string("x") ? p.x : member == std::string("y") ? p.y : 0;
            out.I32(value);
            // Extends the sign: -3 becomes the halves FFFFFFFD and FFFFFFFF, low half first.
            if (type == 9) out.I32(value < 0 ? -1 : 0);  // the high half of an Int64
        }
    };
    nrbf_test::Bytes out;
    out.Header(1).U8(12).I32(2).Str(
        "Climber, Version=3.2.0.0, Culture=neutral, PublicKeyToken=null");
    // Library 10 is for the vector and is declared for the system kinds too, although their
    // records do not refer to it.
    out.U8(12).I32(10).Str("Geometry.Tools, Version=1.4.0.0, Culture=neutral, PublicKeyToken=null");
    out.U8(5).I32(1).Str("Lyren.Screen").I32(3).Str("blocks").Str("width").Str("height");
    // The type kinds come first, then the details in the same order: a class name with its library
    // for the blocks, and Int32 for width and height. The final 2 is the library of the screen
    // itself.
    out.U8(4).U8(0).U8(0).Str("Lyren.Block[]").I32(2).U8(8).U8(8).I32(2);
    out.U8(9).I32(3).I32(2).I32(1);
    // The two blocks are written in place as elements of this array instead of by reference.
    out.U8(7).I32(3).U8(0).I32(1).I32(2).U8(4).Str("Lyren.Block").I32(2);
    out.U8(5).I32(4).Str("Lyren.Block").I32(2).Str("pos").Str("kind");
    // The block must declare its position in the same way as the vector record is written: 3 for a
    // system class, given by name alone, or 4 for a class followed by its library.
    out.U8(system ? 3 : 4).U8(4).Str(v.className);
    if (!system) out.I32(10);
    out.Str("Lyren.Block+Kind").I32(2).I32(2);
    vector(out, -5, a, false);
    out.U8(5).I32(-6).Str("Lyren.Block+Kind").I32(1).Str("value__").U8(0).U8(8).I32(2).I32(1);
    // The second block reuses the layout of record 4, so its position and kind follow without any
    // description.
    out.U8(1).I32(7).I32(4);
    vector(out, -8, b, true);
    out.U8(1).I32(-9).I32(-6).I32(3);
    return out.End().s;
}

// A vector is recognised by having exactly the members x and y and, where types are given, both as
// Int32. The order of the two and the class name do not matter. The refused cases each break one
// part of this.
TEST(SaveFileForeign, IntegerVectorsReadByTheirShapeWhateverTheirName) {
    const ForeignVector cases[] = {
        {"typed class", 5, "Geometry.IntPoint", {{"x", 8}, {"y", 8}}, nullptr},
        {"untyped class", 3, "Geometry.IntPoint", {{"x", 8}, {"y", 8}}, nullptr},
        {"typed system class", 4, "System.Numerics.IntPair", {{"x", 8}, {"y", 8}}, nullptr},
        {"untyped system class", 2, "System.Numerics.IntPair", {{"x", 8}, {"y", 8}}, nullptr},
        {"members in the other order", 5, "Tiles.Cell", {{"y", 8}, {"x", 8}}, nullptr},
        {"float members", 5, "Geometry.Point", {{"x", 11}, {"y", 11}}, "unknown type"},
        {"64-bit members", 5, "Geometry.LongPoint", {{"x", 9}, {"y", 9}}, "unknown type"},
        {"a third member", 5, "Geometry.IntPoint3", {{"x", 8}, {"y", 8}, {"z", 8}}, "unknown type"},
        {"a third untyped member",
         3,
         "Geometry.IntPoint3",
         {{"x", 8}, {"y", 8}, {"z", 8}},
         "unknown type"},
        {"x alone", 5, "Geometry.Line", {{"x", 8}}, "unknown type"},
        {"a known class of another shape",
         5,
         "Lyren.Block+Kind",
         {{"value__", 8}},
         "not an integer vector"},
    };
    SaveCodec codec;
    for (const ForeignVector& c : cases) {
        // The second vector holds INT_MIN and is read through a reference to the first one's
        // layout, so a layout remembered wrongly shows up there.
        auto s = codec.DecodeScreen(ScreenWithForeignVectors(c, {-3, 7}, {INT_MIN, 12}));
        if (c.error) {
            ASSERT_FALSE(s.ok()) << c.name;
            // A class that is known but is no vector fails with a message of its own, as its name
            // is recognised and just its shape does not fit.
            EXPECT_NE(s.error().find(c.error), std::string::npos) << c.name << ": " << s.error();
            continue;
        }
        ASSERT_TRUE(s.ok()) << c.name << ": " << s.error();
        ASSERT_EQ(s.value().blocks.size(), 2u) << c.name;
        EXPECT_EQ(s.value().blocks[0].pos, Vec2i(-3, 7)) << c.name;
        EXPECT_EQ(s.value().blocks[1].pos, Vec2i(INT_MIN, 12)) << c.name;
        EXPECT_EQ(s.value().blocks[0].kind, Block::filled) << c.name;
        EXPECT_EQ(s.value().blocks[1].kind, Block::solution) << c.name;

        // Written back under our own name only.
        std::string again = codec.Encode(s.value()).value();
        EXPECT_NE(again.find("eng.Vec2i"), std::string::npos) << c.name;
        // The other writer's class name must not survive into a file we write, wherever types or
        // records are named.
        EXPECT_EQ(again.find(c.className), std::string::npos) << c.name;
        auto back = codec.DecodeScreen(again);
        ASSERT_TRUE(back.ok()) << c.name << ": " << back.error();
        // Compares the two decoded screens in full, so reading the foreign form and reading our
        // own give the same blocks.
        ExpectSameScreen(s.value(), back.value(), c.name);
    }
}
