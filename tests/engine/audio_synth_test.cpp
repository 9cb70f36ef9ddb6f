#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/audio/Notes.h"
#include "engine/audio/SoundFile.h"
#include "engine/audio/Synth.h"

using namespace eng;

namespace {

float Peak(const AudioClip& c, size_t from = 0, size_t to = SIZE_MAX, int channel = 0) {
    float p = 0;
    for (size_t i = from; i < std::min(to, c.frames()); ++i)
        p = std::max(p, std::fabs(c.Sample(i, channel)));
    return p;
}

int RisingZeroCrossings(const AudioClip& c, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += c.Sample(i - 1, 0) < 0 && c.Sample(i, 0) >= 0;
    return n;
}

}  // namespace

TEST(SoundFile, NoteNames) {
    struct Case {
        const char* note;
        float hz;
    };
    for (Case c : {Case{"A4", 440}, Case{"A5", 880}, Case{"C4", 261.626f}, Case{"F#5", 739.989f},
                   Case{"Bb3", 233.082f}, Case{"D2", 73.416f}}) {
        float hz = 0;
        ASSERT_TRUE(NoteFrequency(c.note, hz)) << c.note;
        EXPECT_NEAR(hz, c.hz, 0.01f) << c.note;
    }
    float hz;
    for (const char* bad : {"H4", "A", "#4", "A#", "C44", "Cx4", ""})
        EXPECT_FALSE(NoteFrequency(bad, hz)) << bad;
}

TEST(SoundFile, LayerRendersItsPitchLengthAndEnvelope) {
    ClipPtr c =
        RenderSoundFile(R"({"layers": [{"wave": "sine", "freq": 441, "length": 0.5, "attack": 0.1,
                                      "decay": 0, "sustain": 0.5, "release": 0.2}]})",
                        "tone");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->channels, 1);
    EXPECT_NEAR(c->length(), 0.7f, 1e-3);
    EXPECT_EQ(RisingZeroCrossings(*c, 4410, 4410 + 44100 / 10), 44)
        << "441 Hz for a tenth of a second";
    EXPECT_LT(Peak(*c, 0, 441), 0.11f) << "the attack starts from silence";
    EXPECT_NEAR(Peak(*c, 8820, 17640), 0.5f, 0.01f) << "held at the sustain level";
    EXPECT_LT(Peak(*c, c->frames() - 441), 0.01f) << "released to silence";
    EXPECT_FLOAT_EQ(c->samples.back(), 0.f);
}

TEST(SoundFile, SweepsMoveTheFrequency) {
    ClipPtr c = RenderSoundFile(R"({"layers": [{"wave": "square", "freq": 200, "freqEnd": 800,
                                      "length": 1, "sustain": 1, "release": 0}]})",
                                "sweep");
    ASSERT_TRUE(c);
    int early = RisingZeroCrossings(*c, 0, 4410), late = RisingZeroCrossings(*c, 39690, 44100);
    EXPECT_NEAR(early, 21, 1) << "about 215 Hz on average in the first tenth";
    EXPECT_NEAR(late, 75, 1) << "about 750 Hz in the last";
}

TEST(SoundFile, LoopIsExactlyItsBeatsAndWrapsItsTails) {
    // One beat = 0.25 s; the last note rings on past the end and must sound at the start.
    ClipPtr c = RenderSoundFile(R"({"loop": true, "tempo": 240, "beats": 4, "channels": 2,
        "tracks": [{"wave": "triangle", "freq": 300, "gate": 1, "sustain": 1, "release": 0.2, "pan": 1,
                    "notes": ["r:3 x:1"]}]})",
                                "loop");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->channels, 2);
    EXPECT_EQ(c->frames(), size_t(kAudioSampleRate));
    EXPECT_GT(Peak(*c, 0, 2205, 1), 0.3f) << "the release wrapped round";
    EXPECT_LT(Peak(*c, 13230, 22050, 1), 1e-6f) << "the rests between are silent";
    EXPECT_NEAR(c->Sample(c->frames() - 1, 1), c->Sample(0, 1), 0.05f)
        << "no seam at the loop point";
    EXPECT_LT(Peak(*c, 0, SIZE_MAX, 0), 1e-6f) << "panned fully right";
}

TEST(SoundFile, ChordsArpeggiosAndVelocities) {
    ClipPtr chord =
        RenderSoundFile(R"({"tempo": 60, "tracks": [{"wave": "sine", "gate": 1, "decay": 0,
        "sustain": 1, "release": 0, "volume": 0.3, "notes": ["A4+E5:1 A4:1@0.5"]}]})",
                        "chord");
    ASSERT_TRUE(chord);
    EXPECT_NEAR(chord->length(), 2.f, 1e-3);
    EXPECT_GT(Peak(*chord, 0, 44100), 0.45f) << "two notes at once add up";
    EXPECT_NEAR(Peak(*chord, 44100 + 1000, 88200 - 1000), 0.15f, 0.005f) << "velocity 0.5";

    ClipPtr arp =
        RenderSoundFile(R"({"tempo": 60, "tracks": [{"wave": "sine", "gate": 1, "decay": 0,
        "sustain": 1, "release": 0, "arp": 0.5, "notes": ["A4+A5:2"]}]})",
                        "arp");
    ASSERT_TRUE(arp);
    EXPECT_NEAR(RisingZeroCrossings(*arp, 0, 22050), 220, 1) << "A4 first";
    EXPECT_NEAR(RisingZeroCrossings(*arp, 22050, 44100), 440, 1) << "then A5";
    EXPECT_NEAR(RisingZeroCrossings(*arp, 44100, 66150), 220, 1) << "and round again";
}

TEST(SoundFile, MalformedFilesAreReportedByName) {
    struct Case {
        const char* name;
        const char* json;
        bool clip;  // a clip still comes out
        const char* says;
    };
    for (Case c :
         {Case{"not_json", "{layers", false, "not a JSON object"},
          Case{"layers_not_list", R"({"layers": 3})", false, "layers"},
          Case{"zero_tempo", R"({"tempo": 0, "tracks": []})", false, "tempo"},
          Case{"too_long", R"({"duration": 1000})", false, "length"},
          Case{"bad_wave", R"({"layers": [{"wave": "kazoo"}, {"wave": "sine"}]})", true, "kazoo"},
          Case{"bad_note", R"({"tracks": [{"notes": ["A4 Q9:1 B4"]}]})", true, "Q9:1"},
          Case{"typo", R"({"layers": [{"wave": "sine", "atack": 0.1}]})", true, "atack"}}) {
        LogCapture log;
        ClipPtr clip = RenderSoundFile(c.json, c.name);
        EXPECT_EQ(clip != nullptr, c.clip) << c.name;
        EXPECT_TRUE(log.Contains(c.name)) << c.name;
        EXPECT_TRUE(log.Contains(c.says)) << c.name;
    }
}

TEST(SoundFile, EnvelopeShape) {
    Envelope env{0.1f, 0.2f, 0.5f, 0.4f};
    EXPECT_FLOAT_EQ(env.Level(0, 1), 0);
    EXPECT_FLOAT_EQ(env.Level(0.05f, 1), 0.5f);
    EXPECT_FLOAT_EQ(env.Level(0.1f, 1), 1);
    EXPECT_FLOAT_EQ(env.Level(0.5f, 1), 0.5f);
    EXPECT_NEAR(env.Level(1.4f, 1), 0, 1e-6);
    EXPECT_GT(env.Level(0.05f, 0.05f), env.Level(0.1f, 0.05f))
        << "a note let go during its attack fades from there";
}
