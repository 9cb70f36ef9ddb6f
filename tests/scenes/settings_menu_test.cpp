// The settings: the frame-rate and display toggles and their captions, the four-step erase, the
// player's volumes, and stored values the game can't use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Screen.h"
#include "engine/Settings.h"
#include "engine/audio/AudioMixer.h"
#include "engine/ui/TextLabel.h"
#include "frame/GameTime.h"
#include "frame/hub/GameSystem.h"
#include "menus/SettingsMenu.h"
#include "scenes/SceneNames.h"
#include "scenes/Scenes.h"
#include "sound/Volumes.h"

using namespace Lyren;

namespace {

// Runs the settings menu inside the real settings scene, with a settings.json in a folder of the
// test's own. SetUp points the engine at that folder before it reloads the settings and sets up
// the scenes, so no value from another test is read. Open loads the scene and hands out its menu;
// the tests then press the menu's methods and compare the captions with the stored values.
// Settings, screen size, time effectors and the tutorial switch are shared by the whole process,
// which is why TearDown puts them back.
struct SettingsScene : ::testing::Test {
    eng::Engine e;
    std::string dir;
    int savedW = eng::Screen::width, savedH = eng::Screen::height;

    void SetUp() override {
        eng::SetLogEcho(false);
        dir = testing::TempDir() + "/settings-" +
              testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        eng::Paths::SetDataDirOverride(dir);
        // Has to follow the folder override: values loaded earlier would otherwise stay in memory
        // and hide the empty folder.
        eng::Settings::Reload();
        GameSystem::sendNewPlayerToTutorial = false;
        Scenes::Setup(e);
    }
    void TearDown() override {
        GameTime::ClearTimeEffectors();
        GameSystem::sendNewPlayerToTutorial = true;
        eng::Screen::width = savedW;
        eng::Screen::height = savedH;
        eng::Paths::SetDataDirOverride("");
        eng::Settings::Reload();
    }
    // The stream is a temporary, closed at the end of its statement, so the text is on disk before
    // Reload reads it.
    void WriteSettings(const std::string& text) {
        std::ofstream(dir + "/settings.json") << text;
        eng::Settings::Reload();
    }
    SettingsMenu& Open() {
        e.LoadSceneNow(Scenes::kSettings);
        e.Frame(1.f / 60);
        SettingsMenu* m = e.FindComponent<SettingsMenu>();
        // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns
        // void.
        EXPECT_NE(m, nullptr);
        return *m;
    }
};

// 45 is neither of the two rates, so it is shown as 60, and the toggle then goes on from 60 to 30
// just as it does without a file.
TEST_F(SettingsScene, TheFrameRateLabelAndToggleFollowTheStoredValue) {
    struct Case {
        const char* file;  // null: no settings file
        const char* label;
        int afterToggle;
    } cases[] = {{nullptr, "60", 30}, {R"({"fps": 30})", "30", 60}, {R"({"fps": 45})", "60", 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        // The toggle of the previous case has written a file. Without the removal, a case that
        // wants none would read that one.
        std::filesystem::remove(dir + "/settings.json");
        if (c.file) WriteSettings(c.file);
        eng::Settings::Reload();
        SettingsMenu& m = Open();
        EXPECT_EQ(m.fpsText->text, c.label);
        m.ToggleFPS();
        EXPECT_EQ(eng::Settings::GetInt("fps"), c.afterToggle);
        EXPECT_EQ(m.fpsText->text, std::to_string(c.afterToggle));
        // Drops the values held in memory, so the second look at "fps" can be answered from the
        // file alone.
        eng::Settings::Reload();
        EXPECT_EQ(eng::Settings::GetInt("fps"), c.afterToggle) << "written to the file";
    }
}

// With no file the setting starts at 3, fit, so three presses give 0, 1 and 3 again. Mode 2 is
// left out of the round.
TEST_F(SettingsScene, TheDisplayToggleCyclesPointTrilinearFitAndReloadsTheScene) {
    Open().ToggleDisplaySetting();
    std::vector<int> seen{eng::Settings::GetInt("displaySetting")};
    for (int i = 0; i < 2; ++i) {
        e.Frame(1.f / 60);  // the reload
        // Looked up again on each turn, since the menu that was pressed belonged to the scene
        // before the reload.
        SettingsMenu* m = e.FindComponent<SettingsMenu>();
        ASSERT_NE(m, nullptr) << "the settings scene came back";
        m->ToggleDisplaySetting();
        seen.push_back(eng::Settings::GetInt("displaySetting"));
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 3}));
    // Crop can't be left through the toggle.
    eng::Settings::SetInt("displaySetting", 2);
    // The third press asked for a reload too; this frame carries it out before the menu is looked
    // up.
    e.Frame(1.f / 60);
    e.FindComponent<SettingsMenu>()->ToggleDisplaySetting();
    EXPECT_EQ(eng::Settings::GetInt("displaySetting"), 2);
}

// The mode is passed in, so one open menu serves the whole table and the stored setting plays no
// part. On the taller screen 100 - 82 = 18 is cropped, while fit shows 100 / 1.22 = 81.9, cut to
// 81, so the two shares needn't add up to 100. The unknown mode 7 has an empty caption.
TEST_F(SettingsScene, DisplayCaptionsNameTheModeAndTheShareOfThePicture) {
    SettingsMenu& m = Open();
    struct Case {
        int w, h, setting;
        const char* caption;
    } cases[] = {
        {1080, 1920, 0, "Point Scale (jaggy)"},
        {1080, 1920, 1, "Trilinear Scale (blurry)"},
        {1080, 1920, 2, "Crop 0%"},
        {1080, 1920, 3, "Fit 100%"},
        // k = 6, T = 180 x 390: A = 82, B = 122.
        {1080, 2340, 2, "Crop 18%"},
        {1080, 2340, 3, "Fit 81%"},
        {1080, 1920, 7, ""},
    };
    for (const Case& c : cases) {
        eng::Screen::width = c.w;
        eng::Screen::height = c.h;
        EXPECT_EQ(m.GetDisplaySettingString(c.setting), c.caption) << c.w << "x" << c.h;
    }
}

TEST_F(SettingsScene, OnlyTheFourthEraseDropsTheProgressAndAFifthDoesNothing) {
    SettingsMenu& m = Open();
    // Used for filling in progress before the erase; the checks go through GameSystem::system
    // again, so they see whatever record is current.
    SaveData& s = GameSystem::system->saveData;
    s.playedTutorial = true;
    s.jumps = 12;
    const char* captions[] = {"Are you sure?", "Positive?", "Erase Everything?"};
    for (const char* c : captions) {
        m.EraseAllData();
        EXPECT_EQ(m.eraseAllDataText->text, c);
        EXPECT_TRUE(GameSystem::system->saveData.playedTutorial) << "nothing erased yet";
    }
    m.EraseAllData();
    EXPECT_EQ(m.eraseAllDataText->text, "All Data Cleared");
    EXPECT_FALSE(GameSystem::system->saveData.playedTutorial);
    EXPECT_EQ(GameSystem::system->saveData.jumps, 0);
    // Reads the save back from disk. An erase that had changed the record in memory alone would
    // bring playedTutorial back here.
    GameSystem::Load();
    EXPECT_FALSE(GameSystem::system->saveData.playedTutorial) << "the fresh record was saved";

    // New progress after the erase, so that a fifth press that erased again would show.
    GameSystem::system->saveData.jumps = 3;
    m.EraseAllData();
    EXPECT_EQ(m.eraseAllDataText->text, "All Data Cleared");
    EXPECT_EQ(GameSystem::system->saveData.jumps, 3) << "a fifth press erases nothing";
}

TEST_F(SettingsScene, ImpossibleStoredValuesAreReportedByFileAndTheDefaultsUsed) {
    WriteSettings(
        R"({"fps": 45, "displaySetting": 9, "musicVolume": 99, "soundVolume": -2, "musicMuted": 7})");
    // Started before the scene opens, because the bad values are reported while the menu comes up,
    // not when the file is read by WriteSettings.
    eng::LogCapture cap;
    SettingsMenu& m = Open();
    EXPECT_EQ(m.fpsText->text, "60");
    EXPECT_EQ(m.displayText->text, m.GetDisplaySettingString(3)) << "fit";
    EXPECT_EQ(m.musicText->text, "10");
    EXPECT_EQ(m.soundText->text, "10");
    for (const char* key : {"'fps' = 45", "'displaySetting' = 9", "'musicVolume' = 99",
                            "'soundVolume' = -2", "'musicMuted' = 7"})
        EXPECT_TRUE(cap.Contains(key)) << key;
    EXPECT_TRUE(cap.Contains(eng::Settings::FilePath())) << "the message names the file";
    EXPECT_EQ(eng::Settings::GetInt("musicVolume"), 99) << "left in the file until changed";
}

TEST_F(SettingsScene, VolumesAndMutesAreStoredAndReachTheMixer) {
    SettingsMenu& m = Open();
    auto& mixer = e.GetModule<eng::AudioMixer>();
    // The groups' gains at full player volume. The later checks are relative to them, so a group
    // may have a level of its own other than 1.
    const float musicFull = mixer.GroupGain("Music A"), sfxFull = mixer.GroupGain("SFX");
    // From 10 down to 7, which is 0.7 of the full gain.
    m.ChangeMusic(-3);
    m.ChangeSound(+4);  // already at the top
    EXPECT_EQ(m.musicText->text, "7");
    EXPECT_EQ(m.soundText->text, "10");
    EXPECT_NEAR(mixer.GroupGain("Music A"), musicFull * 0.7f, 1e-4f);
    m.ToggleSoundMute();
    EXPECT_EQ(m.soundText->text, "Muted");
    // The mute for sounds covers two mixer groups, effects and interface. Music keeps its own
    // volume and mute.
    EXPECT_EQ(mixer.GroupGain("SFX"), 0);
    EXPECT_EQ(mixer.GroupGain("UI"), 0);

    // Stored, and applied again at the next start.
    eng::Settings::Reload();
    EXPECT_EQ(Volumes::Music(), 7);
    EXPECT_TRUE(Volumes::SoundMuted());
    // Sets the player's share back to full in the mixer alone. Apply then has to bring the mute
    // and the 0.7 back from the stored values.
    mixer.SetPlayerGain("SFX", 1);
    mixer.SetPlayerGain("Music A", 1);
    Volumes::Apply(e);
    EXPECT_EQ(mixer.GroupGain("SFX"), 0);
    EXPECT_NEAR(mixer.GroupGain("Music A"), musicFull * 0.7f, 1e-4f);
    // The volume stayed at 10 under the mute, so lifting it gives the full gain again.
    m.ToggleSoundMute();
    EXPECT_NEAR(mixer.GroupGain("SFX"), sfxFull, 1e-4f);
}

}  // namespace
