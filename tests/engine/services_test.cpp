#include "engine/Services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Curve.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Random.h"
#include "engine/Settings.h"

using namespace eng;

namespace {
struct DataDir : ::testing::Test {
    std::string dir;
    void SetUp() override {
        dir = testing::TempDir() + "/lyren-services-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        Paths::SetDataDirOverride(dir);
        Settings::Reload();
    }
    void TearDown() override {
        Paths::SetDataDirOverride("");
        Settings::Reload();
    }
};
}  // namespace

TEST_F(DataDir, SettingsSurviveASaveAndADamagedFileFallsBackToDefaults) {
    EXPECT_EQ(Settings::GetInt("fps", 60), 60);
    Settings::SetInt("fps", 30);
    Settings::Save();
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("fps", 60), 30);
    std::ofstream(Settings::FilePath()) << "{ not json";
    LogCapture cap;
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("fps", 60), 60);
    EXPECT_EQ(cap.Count(LogLevel::Error), 1);
    EXPECT_TRUE(cap.Contains("settings.json"));
}

TEST_F(DataDir, ADamagedSettingsFileKeepsWhatItCanAndNamesTheFile) {
    // Each file, with what "fps" reads as afterwards (60 when nothing usable is stored).
    const struct {
        const char* text;
        int fps;
    } cases[] = {
        {"{\"fps\": 30}", 30},
        {"{\"fps\": -2147483648}", -2147483648},
        {"{\"fps\": 4294967326}", 60},            // would wrap round to 30
        {"{\"fps\": -4294967266}", 60},           // would wrap round to 30
        {"{\"fps\": 18446744073709551615}", 60},  // would wrap round to -1
        {"{\"fps\": 30.5}", 60},
        {"[30]", 60},
        {"", 60},
    };
    for (const auto& c : cases) {
        std::ofstream(Settings::FilePath(), std::ios::trunc) << c.text;
        LogCapture cap;
        Settings::Reload();
        EXPECT_EQ(Settings::GetInt("fps", 60), c.fps) << c.text;
        if (c.fps == 60) EXPECT_TRUE(cap.Contains("settings.json")) << c.text;
    }
}

TEST_F(DataDir, ListingMatchesThePatternInNameOrder) {
    std::string screens = dir + "/Screens";
    ASSERT_TRUE(Paths::CreateDirectories(screens));
    for (const char* n : {"screen 2.dat", "screen 1.dat", "notes.txt", "screen x.tmp"})
        std::ofstream(screens + "/" + n) << "x";
    auto files = Paths::List(screens, "screen *.dat");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(std::filesystem::path(files[0]).filename(), "screen 1.dat");
    EXPECT_TRUE(Paths::List(dir + "/nowhere", "*").empty());
}

TEST_F(DataDir, AnalyticsAreJsonLinesAndOnlyWebAddressesOpen) {
    Analytics::CustomEvent("World Exited", {{"jumps", 3}});
    std::string text;
    ASSERT_TRUE(Paths::ReadFile(Analytics::FilePath(), text));
    auto j = nlohmann::json::parse(text);
    EXPECT_EQ(j["event"], "World Exited");
    EXPECT_EQ(j["params"]["jumps"], 3);
    LogCapture cap;
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(Application::OpenURL("; rm -rf ~"));
    EXPECT_EQ(cap.Count(LogLevel::Warning), 2);
    // Outside the desktop window an address is only logged: no browser starts in a test.
    EXPECT_TRUE(Application::OpenURL("https://example.com/page"));
    EXPECT_TRUE(cap.Contains("Would open https://example.com/page"));
}

TEST(EngineMaths, RandomIsRepeatableAndCurvesAndColoursBehave) {
    Random::InitState(7);
    float a = Random::value();
    int b = Random::Range(0, 10);
    Random::InitState(7);
    EXPECT_EQ(Random::value(), a);
    EXPECT_EQ(Random::Range(0, 10), b);
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        float n = PerlinNoise(i * 0.37f, i * 0.11f);
        EXPECT_GE(n, -0.1f);
        EXPECT_LE(n, 1.1f);
    }
    Curve c = Curve::Linear(0, 0, 1, 2);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1);
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(3), 2);
    float h, s, v;
    RGBToHSV({1, 0.5f, 0}, h, s, v);
    Rgba back = HSVToRGB(h, s, v);
    EXPECT_NEAR(back.r, 1, 1e-5);
    EXPECT_NEAR(back.g, 0.5f, 1e-5);
    EXPECT_NEAR(back.b, 0, 1e-5);
}
