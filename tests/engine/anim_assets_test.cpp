#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Timeline.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
struct AnimAssets : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("lyren_anim_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
};
}  // namespace

TEST_F(AnimAssets, AControllerReadsItsClipFilesBesideIt) {
    Write("wipe_out.clip.json",
          R"({"duration": 0.4, "events": [{"time": 0.4, "function": "FinishedOut"}]})");
    std::string path = Write("wipe.controller.json", R"({
      "states": [{"name": "Wipe Out Descend", "clip": "wipe_out.clip.json", "speed": 2}]})");
    auto c = AnimatorController::Load(path);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, "wipe");
    ASSERT_EQ(c->states.size(), 1u);
    EXPECT_EQ(c->states[0].speed, 2);
    ASSERT_TRUE(c->states[0].clip);
    EXPECT_EQ(c->states[0].clip->name, "wipe_out");
    EXPECT_EQ(c->states[0].clip->events[0].function, "FinishedOut");
}

TEST_F(AnimAssets, MalformedFilesNameTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* field;
    } cases[] = {
        {"{", "not valid JSON"},
        {R"({"states": []})", "states: missing or empty"},
        {R"({"states": [{"name": "a", "speed": "fast"}]})", "states[0].speed: not a number"},
        {R"({"states": [{"name": "a", "clip": {"tracks": [{"curve": [[0, 1]]}]}}]})",
         "states[0].clip.tracks[0].property: missing"},
        {R"({"states": [{"name": "a", "clip": "gone.clip.json"}]})", "states[0].clip: '"},
        {R"({"states": [{"name": "a", "clip": {"duration": 1, "events": [{"time": 2, "function": "F"}]}}]})",
         "states[0].clip.events[0].time: after the clip's end"},
        {R"({"states": [{"name": "a"}], "default": "b"})", "default: no state 'b'"},
        {R"({"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "a"}]})",
         "transitions[0]: needs a condition or an exit time"},
        {R"({"parameters": [{"name": "n", "type": "int"}], "states": [{"name": "a"}],
             "transitions": [{"from": "*", "to": "a", "conditions": [{"param": "n", "mode": "if"}]}]})",
         "transitions[0].conditions[0].mode: 'if' doesn't fit parameter 'n'"},
        {R"({"parameters": [{"name": "n", "type": "colour"}], "states": [{"name": "a"}]})",
         "parameters[0].type"},
    };
    int i = 0;
    for (const Case& c : cases) {
        std::string path = Write("bad" + std::to_string(i++) + ".json", c.text);
        LogCapture log;
        EXPECT_FALSE(AnimatorController::Load(path)) << c.text;
        ASSERT_EQ(log.lines.size(), 1u) << c.text;
        EXPECT_NE(log.lines[0].text.find(path), std::string::npos) << log.lines[0].text;
        EXPECT_NE(log.lines[0].text.find(c.field), std::string::npos) << log.lines[0].text;
    }
}

TEST_F(AnimAssets, TimelineErrorsNameTheFileAndTheField) {
    std::string path = Write("swoop.timeline.json", R"({"steps": [{"time": 0.5}]})");
    LogCapture log;
    EXPECT_FALSE(TimelineAsset::Load(path));
    EXPECT_TRUE(log.Contains("swoop.timeline.json"));
    EXPECT_TRUE(log.Contains("steps[0].step: missing"));
}
