#include <gtest/gtest.h>

#include "SheetFixtures.h"
#include "engine/Log.h"
#include "engine/render/Sprite.h"
#include "sheets/BoxAnimator.h"
#include "sheets/SheetLoader.h"
#include "sheets/VantaplexPrefs.h"

using namespace Vanta;
using sheets_test::MakeLayer;

TEST(SheetRecords, ConstructorsGiveTheDocumentedDefaults) {
    EXPECT_TRUE(Layer(0).hitboxes.empty());
    EXPECT_TRUE(Layer(-3).hitboxes.empty());
    Layer three(3);
    ASSERT_EQ(three.hitboxes.size(), 3u);
    Hitbox h;
    EXPECT_EQ(h.type, Hitbox::FrameType::CopyFrame);
    EXPECT_EQ(h.box, eng::Rect2());
    EXPECT_TRUE(h.properties.empty());
    Group g("Hurt");
    EXPECT_EQ(g.collisionType, Group::CollisionType::Trigger);
    EXPECT_TRUE(g.expanded && g.visible);
    BoxProperty p("boxTag", PDataType::String);
    EXPECT_EQ(p.stringVal, "");
    EXPECT_EQ(p.intVal, 0);
}

TEST(SheetRecords, PropertiesMadeFromAListHoldCopies) {
    std::vector<BoxProperty> source{BoxProperty("Velocity", PDataType::Vector2),
                                    BoxProperty("Message", PDataType::String)};
    source[0].vectorVal = {3, 5};
    source[1].stringVal = "Roar";
    Properties frame(source);
    source[0].vectorVal = {9, 9};
    source[1].stringVal = "Changed";
    ASSERT_EQ(frame.frameProperties.size(), 2u);
    EXPECT_EQ(frame.frameProperties[0].vectorVal, eng::Vec2(3, 5));
    EXPECT_EQ(frame.frameProperties[1].stringVal, "Roar");
}

TEST(SheetRecords, ActiveBoxFollowsTheLastEntryThatIsNotACopy) {
    auto sheet = sheets_test::MakeSheet(7);
    Group g("Hurt");
    g.layers.push_back(MakeLayer("KCCECCK"));
    sheet->groups.push_back(g);
    Group data("Tag");
    data.collisionType = Group::CollisionType::NoCollide;  // data-only groups answer too
    data.layers.push_back(MakeLayer("CCKCCCC"));
    sheet->groups.push_back(data);
    struct Case {
        const char* type;
        int frame;
        bool want;
    };
    for (Case c : {Case{"Hurt", 0, true},
                   {"Hurt", 2, true},
                   {"Hurt", 3, false},
                   {"Hurt", 5, false},
                   {"Hurt", 6, true},
                   {"Hurt", 7, false},
                   {"Hurt", -1, false},
                   {"Tag", 1, false},
                   {"Tag", 4, true},
                   {"Missing", 0, false}})
        EXPECT_EQ(BoxAnimator::HasColliderOfType(c.type, sheet.get(), c.frame), c.want)
            << c.type << " at frame " << c.frame;
}

namespace {
const char* kGoodSheet = R"({
  "frames": [
    {"filename": "hop 0", "frame": {"x": 0, "y": 0, "w": 20, "h": 24}, "duration": 100},
    {"filename": "hop 1", "frame": {"x": 20, "y": 0, "w": 20, "h": 24}, "duration": 100,
     "pivot": {"x": 5, "y": 20},
     "properties": [{"name": "Velocity", "type": "Vector2", "value": [3, 5]}, {"name": "VelX", "type": "Bool"}]},
    {"filename": "hop 2", "frame": {"x": 40, "y": 0, "w": 20, "h": 24}, "duration": 100}
  ],
  "meta": {"image": "hop.png", "size": {"w": 60, "h": 24},
           "frameTags": [{"name": "hop", "from": 0, "to": 2, "direction": "forward"}]},
  "vanta": {
    "version": "0.9", "pixelsPerUnit": 32, "pivot": {"x": 10, "y": 24},
    "groups": [{"myBoxType": "Effect", "collisionType": "NoCollide", "layers": [{"hitboxes": [
      {"type": "Keyframe", "box": {"x": 2, "y": 3, "w": 10, "h": 6},
       "properties": [{"name": "boxTag", "type": "String", "value": "Dust"}]},
      "CopyFrame",
      "Empty"]}]}]
  }
})";
}  // namespace

TEST(SheetLoading, ReadsFramesPivotsPropertiesAndBoxes) {
    SheetLoader::Parsed p = SheetLoader::Parse(kGoodSheet, "hop");
    ASSERT_TRUE(p.sheet);
    const Sheet& s = *p.sheet;
    EXPECT_EQ(s.GetVersion(), "0.9");
    EXPECT_EQ(p.image, "hop.png");
    ASSERT_EQ(s.FrameCount(), 3);
    EXPECT_EQ(p.rects[2], eng::Rect2(40, 0, 20, 24));
    // Pivots are written from the frame's top-left; the sheet keeps them from the bottom-left.
    EXPECT_EQ(s.frames[0].pivot, eng::Vec2(10, 0));
    EXPECT_EQ(s.frames[1].pivot, eng::Vec2(5, 4));
    EXPECT_EQ(s.frames[0].pixelsPerUnit, 32);
    ASSERT_EQ(s.propertiesList.size(), 3u);
    ASSERT_EQ(s.propertiesList[1].frameProperties.size(), 2u);
    EXPECT_EQ(s.propertiesList[1].frameProperties[0].vectorVal, eng::Vec2(3, 5));
    const Layer& l = s.groups[0].layers[0];
    EXPECT_EQ(s.groups[0].collisionType, Group::CollisionType::NoCollide);
    EXPECT_EQ(l.hitboxes[0].properties[0].stringVal, "Dust");
    EXPECT_EQ(l.hitboxes[1].type, Hitbox::FrameType::CopyFrame);
    EXPECT_EQ(l.hitboxes[1].box, eng::Rect2(2, 3, 10, 6)) << "a bare CopyFrame carries the box on";
    EXPECT_EQ(l.hitboxes[2].type, Hitbox::FrameType::Empty);
}

TEST(SheetLoading, AMalformedSheetNamesItsFileAndTheFieldAtFault) {
    struct Case {
        const char* what;
        std::string find, replace, field;
    };
    std::vector<Case> cases{
        {"not JSON", "{", "[[", "not valid JSON"},
        {"frame width text",
         "\"w\": 20, \"h\": 24}, \"duration\": 100},\n    {\"filename\": \"hop 1\"",
         "\"w\": \"wide\", \"h\": 24}, \"duration\": 100},\n    {\"filename\": \"hop 1\"",
         "frames[0].frame.w"},
        {"box count", "\"CopyFrame\",\n      \"Empty\"]", "\"CopyFrame\"]",
         "vanta.groups[0].layers[0].hitboxes"},
        {"frame type", "\"Empty\"]", "\"Gone\"]", "vanta.groups[0].layers[0].hitboxes[2]"},
        {"property type", "\"type\": \"Vector2\"", "\"type\": \"Colour\"",
         "frames[1].properties[0].type"},
        {"missing box type", "\"myBoxType\": \"Effect\", ", "", "vanta.groups[0].myBoxType"},
        {"collision type", "\"NoCollide\"", "\"Sometimes\"", "vanta.groups[0].collisionType"},
        // Numbers past an int, which once wrapped round to Trigger and Vector2.
        {"collision type too large", "\"NoCollide\"", "4294967297",
         "vanta.groups[0].collisionType"},
        {"property type too large", "\"type\": \"Vector2\"", "\"type\": 4294967300",
         "frames[1].properties[0].type"},
    };
    for (const Case& c : cases) {
        std::string text = kGoodSheet;
        size_t at = text.find(c.find);
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, c.find.size(), c.replace);
        eng::LogCapture log;
        SheetLoader::Parsed p = SheetLoader::Parse(text, "creatures/hop");
        EXPECT_FALSE(p.sheet) << c.what;
        ASSERT_EQ(log.Count(eng::LogLevel::Error), 1) << c.what;
        EXPECT_NE(log.lines[0].text.find("Sheet creatures/hop: " + c.field), std::string::npos)
            << c.what << ": " << log.lines[0].text;
    }
}

TEST(SheetLoading, AMissingSheetIsReportedOnceAndGivesNull) {
    eng::LogCapture log;
    EXPECT_EQ(Sheets::Get("nowhere/nothing"), nullptr);
    EXPECT_EQ(Sheets::Get("nowhere/nothing"), nullptr);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("nowhere/nothing"));
}

TEST(SheetLoading, EveryShippedSheetLoadsWithASpritePerFrame) {
    struct Case {
        const char* path;
        int frames;
    };
    eng::LogCapture log;
    for (Case c : {Case{"archer/idle", 12},
                   {"archer/flight", 5},
                   {"archer/landing", 4},
                   {"archer/aiming", 6},
                   {"archer/bow", 1},
                   {"archer/arrowhead", 1},
                   {"archer/string", 1},
                   {"archer/guide_down", 1},
                   {"archer/guide_drag", 1},
                   {"effects/step_dust", 5},
                   {"effects/skid_dust", 5},
                   {"effects/jump_dust", 5},
                   {"effects/guard_flash", 4},
                   {"effects/diamond_flare", 4},
                   {"effects/wind_flare", 4},
                   {"effects/discharge", 4}}) {
        const Sheet* s = Sheets::Get(c.path);
        ASSERT_TRUE(s) << c.path;
        EXPECT_EQ(s->FrameCount(), c.frames) << c.path;
        ASSERT_EQ(s->spriteList.size(), size_t(c.frames)) << c.path;
        EXPECT_TRUE(s->spriteList[0]->valid()) << c.path;
        EXPECT_EQ(s->GetVersion(), "1.0") << c.path;
    }
    const Sheet* idle = Sheets::Get("archer/idle");
    EXPECT_EQ(idle->spriteList[0]->pivot, eng::Vec2(0.5f, 0)) << "the archer stands on its pivot";
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST(Preferences, TheResourceListsTheBoxTypesAndAMissIsLogged) {
    const VantaplexPrefs* prefs = VantaplexPrefs::Resource();
    ASSERT_TRUE(prefs);
    const BoxData* hurt = prefs->Get("Hurt");
    ASSERT_TRUE(hurt);
    EXPECT_TRUE(hurt->isRounded);
    EXPECT_EQ(prefs->boxDictionary.IndexOf("Hurt"), 0);
    ASSERT_TRUE(prefs->Get("Body"));
    EXPECT_TRUE(prefs->Get("Body")->material.has_value());
    EXPECT_EQ(*prefs->framePropsDictionary.Find("Velocity"), PDataType::Vector2);
    eng::LogCapture log;
    EXPECT_EQ(prefs->Get("Tail"), nullptr);
    EXPECT_EQ(log.Count("Tail"), 1);
}

TEST(Preferences, MalformedPreferencesNameTheField) {
    struct Case {
        const char* text;
        const char* field;
    };
    for (Case c :
         {Case{R"({"boxDictionary": [{"name": "Hurt", "isRounded": "yes"}]})",
               "boxDictionary[0].isRounded"},
          Case{R"({"boxDictionary": [{"name": "A"}, {"name": "A"}]})", "boxDictionary[1].name"},
          Case{R"({"framePropsDictionary": [{"name": "Velocity", "type": "Vec"}]})",
               "framePropsDictionary[0].type"},
          Case{R"({"boxDictionary": [{"name": "A", "physicsLayer": 40}]})",
               "boxDictionary[0].physicsLayer"}}) {
        eng::LogCapture log;
        EXPECT_FALSE(VantaplexPrefs::Parse(c.text, "prefs.json")) << c.field;
        ASSERT_EQ(log.Count(eng::LogLevel::Error), 1);
        EXPECT_NE(log.lines[0].text.find(std::string("prefs.json: ") + c.field), std::string::npos)
            << log.lines[0].text;
    }
}
