#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

using namespace eng;

namespace {

ClipPtr Constant(const char* name, float value, size_t frames) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(frames, value);
    return c;
}

// A clip whose samples count up, so the mix shows exactly where playback is.
ClipPtr Ramp(size_t frames) {
    auto c = std::make_shared<AudioClip>();
    c->name = "ramp";
    for (size_t i = 0; i < frames; ++i) c->samples.push_back(float(i) / float(frames));
    return c;
}

struct MixerTest : ::testing::Test {
    Engine e;
    AudioMixer& mixer = e.GetModule<AudioMixer>();
    std::vector<float> out;

    AudioSource* Source(const char* group, ClipPtr clip = nullptr) {
        auto* s = e.CreateObject(group)->AddComponent<AudioSource>();
        s->outputGroup = group;
        s->clip = std::move(clip);
        return s;
    }
    // Mixes `frames` frames and answers the left channel of the last one.
    float Mix(int frames) {
        out.assign(size_t(frames) * 2, 9.f);
        mixer.Mix(out.data(), frames);
        return out[out.size() - 2];
    }
};

}  // namespace

TEST_F(MixerTest, SumsSourcesAndClampsTheResult) {
    auto* a = Source("SFX", Constant("a", 0.4f, 10000));
    auto* b = Source("UI", Constant("b", 0.5f, 10000));
    EXPECT_FLOAT_EQ(Mix(100), 0.f) << "nothing plays yet";
    a->Play();
    b->Play();
    EXPECT_NEAR(Mix(200), 0.9f, 1e-6);
    EXPECT_FLOAT_EQ(out[out.size() - 1], out[out.size() - 2]) << "a mono clip sounds on both sides";
    Source("Master", Constant("c", 0.5f, 10000))->Play();
    EXPECT_FLOAT_EQ(Mix(200), 1.f);
    for (float s : out) EXPECT_LE(std::fabs(s), 1.f);

    auto* neg = Source("SFX", Constant("n", -0.9f, 10000));
    a->Stop();
    b->Stop();
    neg->Play();
    neg->volume = 1;
    Source("SFX", Constant("m", -0.9f, 10000))->Play();
    EXPECT_FLOAT_EQ(Mix(200), -1.f);
}

TEST_F(MixerTest, GroupLevelsAreDecibels) {
    struct Case {
        float dB, gain;
    };
    for (Case c : {Case{0, 1}, Case{-6.0206f, 0.5f}, Case{-20, 0.1f}, Case{6.0206f, 2},
                   Case{-80, 0}, Case{-120, 0}}) {
        ASSERT_TRUE(mixer.SetFloat("SFXVol", c.dB));
        EXPECT_NEAR(mixer.GroupGain("SFX"), c.gain, 1e-4) << c.dB << " dB";
        float got = 1;
        ASSERT_TRUE(mixer.GetFloat("SFXVol", got));
        EXPECT_FLOAT_EQ(got, c.dB) << "the parameter keeps the value it was given";
    }
    mixer.SetFloat("SFXVol", -6.0206f);
    auto* s = Source("SFX", Constant("t", 0.4f, 10000));
    s->Play();
    EXPECT_NEAR(Mix(200), 0.2f, 1e-4);
    mixer.SetFloat("MasterVol", -80);
    EXPECT_FLOAT_EQ(Mix(200), 0.f) << "master silences every group";
    EXPECT_TRUE(s->isPlaying());

    LogCapture log;
    float v = 5;
    EXPECT_FALSE(mixer.SetFloat("NoSuchVol", 0));
    EXPECT_FALSE(mixer.GetFloat("NoSuchVol", v));
    EXPECT_FLOAT_EQ(v, 5);
    EXPECT_TRUE(log.Contains("NoSuchVol"));
}

TEST_F(MixerTest, OneShotPlaysOverTheCurrentSound) {
    auto* s = Source("SFX", Constant("bed", 0.25f, 44100));
    s->loop = true;
    s->Play();
    Mix(200);
    s->PlayOneShot(Constant("hit", 0.5f, 1000), 0.8f);
    EXPECT_NEAR(Mix(200), 0.25f + 0.4f, 1e-6);
    s->PlayOneShot(Constant("hit2", 0.1f, 300));
    EXPECT_NEAR(Mix(200), 0.25f + 0.4f + 0.1f, 1e-6);
    EXPECT_NEAR(Mix(1000), 0.25f, 1e-6) << "the one-shots ended, the clip goes on";
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->clip->name, "bed");
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(Mix(100), 0.f);
}

TEST_F(MixerTest, LoopWrapsAndOnceStopsAtTheEnd) {
    ClipPtr ramp = Ramp(1000);
    auto* s = Source("SFX", ramp);
    s->loop = true;
    s->Play();
    Mix(2500);
    EXPECT_NEAR(s->time(), 500.f / kAudioSampleRate, 1e-6) << "two and a half rounds";
    float v = Mix(1);
    EXPECT_NEAR(v, 0.5f, 1e-6);
    EXPECT_NEAR(out[0], ramp->samples[500], 1e-6);

    s->loop = false;
    Mix(400);
    EXPECT_TRUE(s->isPlaying());
    Mix(200);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(out[out.size() - 2], 0.f);

    s->pitch = 2;
    s->Play();
    Mix(100);
    EXPECT_NEAR(s->time(), 200.f / kAudioSampleRate, 1e-6) << "pitch is the playback rate";
}

TEST_F(MixerTest, SwitchedOffSourcesFallSilent) {
    auto* s = Source("SFX", Constant("bed", 0.3f, 44100));
    s->loop = true;
    s->Play();
    s->PlayOneShot(Constant("hit", 0.3f, 40000));
    EXPECT_NEAR(Mix(200), 0.6f, 1e-6);

    s->mute = true;
    EXPECT_FLOAT_EQ(Mix(200), 0.f);
    EXPECT_TRUE(s->isPlaying()) << "muted sound goes on silently";
    s->mute = false;

    s->object->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(Mix(200), 0.f);
    s->object->SetActive(true);
    EXPECT_FLOAT_EQ(Mix(200), 0.f) << "switching back on doesn't resume";

    s->playOnAwake = true;
    s->object->SetActive(false);
    s->object->SetActive(true);
    EXPECT_NEAR(Mix(200), 0.3f, 1e-6) << "unless it plays on awake";

    e.Destroy(s->object);
    e.Frame(0.02f);
    EXPECT_FLOAT_EQ(Mix(200), 0.f);
}

TEST_F(MixerTest, PlayOnAwakeStartsWhenTheClipArrivesAfterCreation) {
    auto* s = Source("SFX");
    s->playOnAwake = true;
    s->clip = Constant("late", 0.2f, 44100);
    EXPECT_FALSE(s->isPlaying());
    e.Frame(0.02f);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(MixerTest, StartsAreRampedSoALoudFirstSampleDoesNotClick) {
    auto* s = Source("SFX", Constant("loud", 0.8f, 10000));
    s->Play();
    Mix(200);
    EXPECT_LT(std::fabs(out[0]), 0.02f);
    for (size_t i = 2; i < out.size(); i += 2) EXPECT_LT(out[i] - out[i - 2], 0.02f);
    EXPECT_FLOAT_EQ(out[out.size() - 2], 0.8f);
}

TEST_F(MixerTest, MixSecondsKeepsInStepWithRealTime) {
    std::vector<float> buf;
    long long total = 0;
    for (int i = 0; i < 30; ++i) total += mixer.MixSeconds(1.0 / 30 / 7, buf);  // 210 frames a step
    EXPECT_EQ(total, 6300);
    total = 0;
    for (int i = 0; i < 600; ++i) total += mixer.MixSeconds(1.0 / 60, buf);
    EXPECT_EQ(total, 441000);
    EXPECT_NEAR(mixer.mixedSeconds(), 10 + 1.0 / 7, 1e-6);
}

// What a run reports as heard: every start that sounds, by clip, and none that can't be heard.
TEST_F(MixerTest, CountsTheClipsSourcesStartByName) {
    auto* s = Source("SFX", Constant("bed", 0.1f, 4410));
    ClipPtr hit = Constant("hit", 0.1f, 441);
    s->Play();
    s->Play();  // a restart is heard again
    s->PlayOneShot(hit);
    s->PlayOneShot(Constant("silence", 0, 0));  // nothing to hear
    auto* off = Source("UI", Constant("bed", 0.1f, 4410));
    off->object->SetActive(false);
    off->PlayOneShot(hit);
    off->Play();
    const std::map<std::string, int> expected{{"bed", 2}, {"hit", 1}};
    EXPECT_EQ(mixer.startedClips(), expected);
}
