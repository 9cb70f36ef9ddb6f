#include <nlohmann/json.hpp>

#include "SoundFixture.h"
#include "engine/Log.h"
#include "engine/audio/AudioLibrary.h"

using namespace Lyren;
using namespace Lyren::test;
using Cat = ClipMeta::ClipCategory;

TEST(ClipMeta, VolumeScaleIsClamped) {
    EXPECT_FLOAT_EQ(ClipMeta(1.5f, Cat::UI).volumeScale(), 1);
    EXPECT_FLOAT_EQ(ClipMeta(-0.2f, Cat::UI).volumeScale(), 0);
    ClipMeta m(0.4f, Cat::Music);
    EXPECT_FLOAT_EQ(m.volumeScale(), 0.4f);
    EXPECT_EQ(m.category, Cat::Music);
}

TEST_F(SoundTest, CategoriesPickTheirSource) {
    EXPECT_EQ(hub->GetSourceFromCategory(Cat::UI), hub->UISource);
    EXPECT_EQ(hub->GetSourceFromCategory(Cat::Music), hub->musicSourceA) << "A is current at start";
    for (Cat c : {Cat::SFX, Cat::Sting, Cat::Any})
        EXPECT_EQ(hub->GetSourceFromCategory(c), hub->SFXSource);
    hub->currentMusicSource = hub->musicSourceB;
    EXPECT_EQ(hub->GetSourceFromCategory(Cat::Music), hub->musicSourceB);
    EXPECT_EQ(hub->UISource->outputGroup, "UI");
    EXPECT_EQ(hub->SFXSource->outputGroup, "SFX");
}

TEST_F(SoundTest, CategoryFormPlaysAtTheDefaultVolumeOverWhatPlays) {
    auto bed = Constant("bed", 0.2f), click = Constant("click", 0.5f, 0.1f),
         thud = Constant("thud", 0.25f, 0.1f);
    Add(click, Cat::UI, 0.6f);
    Add(thud, Cat::SFX, 0.8f);
    hub->PlayClip(bed, hub->musicSourceA, true, false, true, 0.5f);
    EXPECT_NEAR(Mix(), 0.1f, 1e-6) << "an explicit volume needs no table entry";

    hub->PlayClip(thud);
    hub->PlayClip(click);
    EXPECT_TRUE(hub->UISource->isPlaying());
    EXPECT_TRUE(hub->SFXSource->isPlaying());
    EXPECT_NEAR(Mix(), 0.1f + 0.3f + 0.2f, 1e-6) << "music, effect and interface sound at once";
    EXPECT_EQ(hub->UISource->clip, nullptr) << "a one-shot leaves the source's clip alone";
    Mix(44100 / 10);
    EXPECT_NEAR(Mix(), 0.1f, 1e-6);
}

TEST_F(SoundTest, FullFormLoopsAndStopsOthers) {
    auto a = Constant("a", 0.3f, 0.05f), b = Constant("b", 0.1f);
    Add(b, Cat::SFX, 0.5f);
    hub->PlayClip(a, hub->SFXSource, false, true, false, 1);
    hub->PlayClip(b, hub->SFXSource, true, false, true, 0);
    EXPECT_TRUE(hub->SFXSource->loop);
    EXPECT_EQ(hub->SFXSource->clip, b);
    EXPECT_FLOAT_EQ(hub->SFXSource->volume, 0.5f) << "volume 0 is the clip's default";
    EXPECT_NEAR(Mix(), 0.05f, 1e-6) << "the one-shot was stopped";

    hub->PlayClip(nullptr, hub->SFXSource, false, false, false, 1);
    EXPECT_EQ(hub->SFXSource->clip, nullptr);
    EXPECT_FALSE(hub->SFXSource->isPlaying()) << "an empty clip leaves the source stopped";
}

TEST_F(SoundTest, AClipMissingFromTheTableIsLoggedByNameAndDropped) {
    auto stray = Constant("stray_sound", 0.5f);
    hub->SFXSource->loop = true;
    for (int form = 0; form < 3; ++form) {
        eng::LogCapture log;
        if (form == 0) hub->PlayClip(stray);
        if (form == 1) hub->PlayClip(stray, hub->SFXSource);
        if (form == 2) hub->PlayClip(stray, hub->SFXSource, false, false, true, 0);
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 1) << form;
        EXPECT_TRUE(log.Contains("stray_sound")) << form;
        EXPECT_FALSE(hub->SFXSource->isPlaying()) << form;
        EXPECT_TRUE(hub->SFXSource->loop) << "the source is left as it was";
    }
    EXPECT_FLOAT_EQ(Mix(), 0);
}

TEST_F(SoundTest, ClipsAreFoundByNameAndMissingOnesLogged) {
    eng::ClipPtr click = hub->Clip("ui_click");
    ASSERT_TRUE(click);
    EXPECT_EQ(click->name, "ui_click");
    EXPECT_EQ(hub->Clip("ui_click"), click) << "loaded once, shared";
    eng::LogCapture log;
    EXPECT_FALSE(hub->Clip("no_such_clip"));
    EXPECT_FALSE(hub->Clip("../sounds/ui_click"));
    EXPECT_TRUE(log.Contains("no_such_clip"));
    EXPECT_TRUE(log.Contains("../sounds/ui_click"));
}

TEST_F(SoundTest, OneShotsTakeAPitchFromTheTableRange) {
    auto blip = Constant("blip", 0.2f, 1);
    ClipMeta meta(1, Cat::UI);
    meta.pitchMin = meta.pitchMax = 0.5f;
    table->metaByClip.Add("blip", meta);
    hub->PlayClip(blip);
    Mix(44100);
    EXPECT_TRUE(hub->UISource->isPlaying()) << "at half speed a one-second clip lasts two";
    Mix(44100);
    EXPECT_FALSE(hub->UISource->isPlaying());
}

TEST(AudioClipMixer, TableKeepsTheFileOrderAndLeavesBadEntriesOut) {
    auto file = nlohmann::json::parse(R"({"clips": [
        {"clip": "thud", "category": "SFX", "volume": 0.5},
        {"clip": "click", "category": "UI", "volume": 1.5},
        {"category": "UI"},
        {"clip": "hum", "category": "Noise"},
        {"clip": "blip", "pitch": [0, 2]},
        {"clip": "thud", "category": "Sting", "volume": 0.25}
    ]})");
    AudioClipMixer table;
    eng::LogCapture log;
    table.FromJson(file, "clips.json");
    ASSERT_EQ(table.metaByClip.o_keys, (std::vector<std::string>{"thud", "click", "blip"}));
    const ClipMeta* thud = table.Find("thud");
    ASSERT_TRUE(thud);
    EXPECT_EQ(thud->category, Cat::Sting) << "the later entry counts, in the first one's place";
    EXPECT_FLOAT_EQ(thud->volumeScale(), 0.25f);
    EXPECT_FLOAT_EQ(table.Find("click")->volumeScale(), 1);
    EXPECT_FLOAT_EQ(table.Find("blip")->pitchMin, 1) << "a bad pitch range is not used";
    EXPECT_FALSE(table.Find("hum"));
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 5);
    EXPECT_EQ(table.metaByClip.IndexOf("hum"), -1);
}
