#include <cmath>

#include "SoundFixture.h"
#include "engine/Log.h"
#include "sound/MusicPlayer.h"

using namespace Lyren;
using namespace Lyren::test;
using Cat = ClipMeta::ClipCategory;
using eng::AudioMixer;

namespace {
struct MusicTest : SoundTest {
    eng::ClipPtr oldTrack = Constant("old_track", 0.1f), newTrack = Constant("new_track", 0.2f);
    MusicTest() {
        Add(oldTrack, Cat::Music, 1);
        Add(newTrack, Cat::Music, 1);
    }
    // The level the mixer gives a music source whose parameter reads `dB`.
    static float Level(float value, float dB) { return value * AudioMixer::DecibelsToGain(dB); }
};
}  // namespace

TEST_F(MusicTest, AChangeFadesTheOldTrackOutAndStartsTheNewOneOnTheOtherSource) {
    AudioMixController& mix = *hub->mixController;
    ASSERT_GT(mix.outCurve.keys.size(), 1u) << "the authored fade curves are loaded";
    hub->PlayMusic(oldTrack, true, 1);
    for (int i = 0; i < 60; ++i) Step();
    ASSERT_EQ(hub->currentMusicSource, hub->musicSourceB);
    ASSERT_EQ(hub->musicSourceB->clip, oldTrack);
    const float held = Param("MusicBVol");
    EXPECT_FLOAT_EQ(held, 1) << "the incoming source is held at its end value";
    EXPECT_NEAR(Mix(), Level(0.1f, held), 1e-6);

    const double t0 = e.realClock();
    hub->PlayMusic(newTrack, true, 2);
    EXPECT_EQ(hub->currentMusicSource, hub->musicSourceA) << "the other source is current at once";
    float last = 1;
    bool started = false;
    for (int i = 0; i < 110; ++i) {
        float level = Step();
        double t = (e.realClock() - t0) / 2;
        float out = Param("MusicBVol"), in = Param("MusicAVol");
        EXPECT_NEAR(out, mix.outCurve.Evaluate(float(std::min(t, 1.0))), 1e-4) << "t " << t;
        EXPECT_FLOAT_EQ(in, 1) << "held while the old one fades";
        if (t < 1 - 1e-6) {
            EXPECT_FALSE(hub->musicSourceA->isPlaying()) << "t " << t;
            EXPECT_NEAR(level, Level(0.1f, out), 1e-5) << "only the fading track sounds, t " << t;
            EXPECT_LE(level, last + 1e-6) << "the old track only grows fainter";
            last = level;
        } else {
            if (!started) {
                EXPECT_NEAR(t, 1, 0.011) << "the new track starts once the fade time is over";
            }
            started = true;
            EXPECT_TRUE(hub->musicSourceA->isPlaying());
            EXPECT_EQ(hub->musicSourceA->clip, newTrack);
            EXPECT_TRUE(hub->musicSourceA->loop);
            EXPECT_NEAR(level, Level(0.2f, in), 1e-5) << "only the new track is heard, t " << t;
        }
    }
    EXPECT_TRUE(started);
    EXPECT_LE(Param("MusicBVol"), AudioMixer::kSilentDb);
}

// The hub outlives scenes and their tween runners: a fade whose runner goes away, or that starts
// in a scene without one, still follows its curves to the end.
TEST_F(MusicTest, FadesRunThroughTheScenesRunnerAndGoOnWithoutIt) {
    AudioMixController& mix = *hub->mixController;
    auto fades = [&](const char* outParam, const char* inParam, float transition, int frames,
                     auto during) {
        const double t0 = e.realClock();
        for (int i = 0; i < frames; ++i) {
            during(i);
            Step();
            double t = std::min((e.realClock() - t0) / transition, 1.0);
            EXPECT_NEAR(Param(outParam), mix.outCurve.Evaluate(float(t)), 1e-4) << "t " << t;
            EXPECT_FLOAT_EQ(Param(inParam), 1) << "t " << t;
        }
    };
    hub->PlayMusic(oldTrack, true, 1);
    EXPECT_TRUE(runner->IsRegistered(mix.aSlider));
    EXPECT_TRUE(runner->IsRegistered(mix.bSlider));
    fades("MusicAVol", "MusicBVol", 1, 60, [](int) {});
    EXPECT_FALSE(runner->IsRegistered(mix.aSlider)) << "finished fades leave the runner";
    EXPECT_FALSE(runner->IsRegistered(mix.bSlider));

    hub->PlayMusic(newTrack, true, 1);
    fades("MusicBVol", "MusicAVol", 1, 60, [&](int i) {
        if (i == 10) e.Destroy(runner->object);
    });
    ASSERT_EQ(GlobalAnimator::instance, nullptr);
    EXPECT_LE(Param("MusicBVol"), AudioMixer::kSilentDb);
    EXPECT_NEAR(Mix(), Level(0.2f, 1) + Level(0.1f, Param("MusicBVol")), 1e-5);

    hub->PlayMusic(oldTrack, true, 0.5f);
    fades("MusicAVol", "MusicBVol", 0.5f, 30, [](int) {});
    EXPECT_LE(Param("MusicAVol"), AudioMixer::kSilentDb);
    EXPECT_EQ(hub->musicSourceB->clip, oldTrack);
}

TEST_F(MusicTest, TransitionZeroWaitsOneRealSecondWhileTimeIsFrozen) {
    e.time.timeScale = 0;
    hub->PlayMusic(newTrack, true, 0);
    for (int i = 0; i < 9; ++i) Step(0.1f);
    EXPECT_FALSE(hub->musicSourceB->isPlaying()) << "0.9 s";
    EXPECT_FLOAT_EQ(Step(0.1f), Level(0.2f, 1));
    EXPECT_TRUE(hub->musicSourceB->isPlaying()) << "1.0 s";
    EXPECT_EQ(hub->musicSourceB->clip, newTrack);
    EXPECT_FLOAT_EQ(e.time.time, 0) << "game time never moved";
}

TEST_F(MusicTest, PlayerDoesNotRestartTheCurrentMusic) {
    auto* player = e.CreateObject("music")->AddComponent<MusicPlayer>();
    player->Play(oldTrack, false, 0.5f);
    for (int i = 0; i < 30; ++i) Step();
    ASSERT_EQ(hub->currentMusicSource->clip, oldTrack);
    eng::AudioSource* playing = hub->currentMusicSource;
    float time = playing->time();

    player->Play(oldTrack, false, 0.5f);
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(hub->currentMusicSource, playing);
    EXPECT_GT(playing->time(), time) << "it went on, not from the start";

    player->Play(oldTrack, true, 0.5f);
    EXPECT_NE(hub->currentMusicSource, playing) << "overRide changes it anyway";
}

TEST_F(MusicTest, PlayerStartsItsMusicAtCreation) {
    eng::Object* o = e.CreateObject("scene music");
    o->SetActive(false);
    auto* player = o->AddComponent<MusicPlayer>();
    player->playOnAwake = true;
    player->clip = newTrack;
    player->customTransitionTime = 0.2f;
    o->SetActive(true);
    for (int i = 0; i < 11; ++i) Step();
    EXPECT_EQ(hub->currentMusicSource->clip, newTrack);
    EXPECT_TRUE(hub->currentMusicSource->isPlaying());
}

// Scenes can follow each other faster than a fade: the latest change wins, on the source it
// faded in, and a tune that was still waiting never sounds.
TEST_F(MusicTest, AChangeBeforeThePreviousStartSupersedesIt) {
    hub->PlayMusic(oldTrack, true, 1);
    ASSERT_EQ(hub->currentMusicSource, hub->musicSourceB);
    for (int i = 0; i < 25; ++i) Step();
    EXPECT_EQ(hub->currentMusic(), oldTrack) << "waiting to start counts as current";
    hub->PlayMusic(newTrack, true, 1);
    ASSERT_EQ(hub->currentMusicSource, hub->musicSourceA);
    EXPECT_EQ(hub->currentMusic(), newTrack);
    for (int i = 0; i < 100; ++i) {
        Step();
        EXPECT_FALSE(hub->musicSourceB->isPlaying()) << "frame " << i;
    }
    EXPECT_EQ(mixer.startedClips().count("old_track"), 0u);
    EXPECT_EQ(hub->musicSourceA->clip, newTrack);
    EXPECT_TRUE(hub->musicSourceA->isPlaying());
    EXPECT_NEAR(Mix(), Level(0.2f, Param("MusicAVol")), 1e-5) << "only the new tune is heard";
}

TEST_F(MusicTest, PlayerStartsATuneOnlyWhenItIsNotAlreadyTheMusic) {
    auto* player = e.CreateObject("music")->AddComponent<MusicPlayer>();
    auto steps = [&](int n) {
        for (int i = 0; i < n; ++i) Step();
    };
    // Asked for twice in a row, as by two scenes in quick succession: one change, one start.
    player->Play(oldTrack, false, 0.5f);
    steps(5);
    eng::AudioSource* first = hub->currentMusicSource;
    player->Play(oldTrack, false, 0.5f);
    EXPECT_EQ(hub->currentMusicSource, first);
    steps(30);
    EXPECT_EQ(mixer.startedClips().at("old_track"), 1);
    EXPECT_TRUE(first->isPlaying());

    // Changed to silence and back: the source still holds the old tune but plays nothing, so
    // the tune is asked for anew.
    hub->PlayMusic(newTrack, true, 0.5f);
    steps(30);
    hub->PlayMusic(nullptr, true, 0.5f);
    steps(30);
    ASSERT_EQ(hub->currentMusicSource, first);
    ASSERT_EQ(first->clip, oldTrack);
    EXPECT_EQ(hub->currentMusic(), nullptr);
    player->Play(oldTrack, false, 0.5f);
    steps(30);
    EXPECT_EQ(hub->currentMusic(), oldTrack);
    EXPECT_TRUE(hub->currentMusicSource->isPlaying());
    EXPECT_EQ(hub->currentMusicSource->clip, oldTrack);
}
