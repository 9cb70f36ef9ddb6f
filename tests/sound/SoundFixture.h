// A sound hub built as the game builds it, in a scene with its tween runner, with every mixer
// level at unity and a few clips of constant value whose level in the mix tells exactly what is
// sounding.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "sound/AudioClipMixer.h"
#include "sound/AudioMixController.h"
#include "sound/SoundHub.h"
#include "tweens/GlobalAnimator.h"

namespace Lyren::test {

inline eng::ClipPtr Constant(const char* name, float value, float seconds = 10) {
    auto c = std::make_shared<eng::AudioClip>();
    c->name = name;
    c->samples.assign(size_t(seconds * eng::kAudioSampleRate), value);
    return c;
}

struct SoundTest : ::testing::Test {
    eng::Engine e;
    eng::AudioMixer& mixer = e.GetModule<eng::AudioMixer>();
    SoundHub* hub = SoundHub::Create(e);
    GlobalAnimator* runner = e.CreateObject("Tweens")->AddComponent<GlobalAnimator>();
    std::shared_ptr<AudioClipMixer> table = std::make_shared<AudioClipMixer>();
    std::vector<float> out;

    SoundTest() {
        for (const char* p : {"MasterVol", "MusicAVol", "MusicBVol", "SFXVol", "UIVol"})
            mixer.SetFloat(p, 0);
        hub->clipMixer = table;
    }
    void Add(const eng::ClipPtr& clip, ClipMeta::ClipCategory cat, float volume) {
        EXPECT_TRUE(table->metaByClip.Add(clip->name, ClipMeta(volume, cat)));
    }
    // Mixes `frames` frames and answers the left channel of the last one.
    float Mix(int frames = 882) {
        out.assign(size_t(frames) * 2, 0.f);
        mixer.Mix(out.data(), frames);
        return out[out.size() - 2];
    }
    // One engine frame of `dt` real seconds followed by as much sound.
    float Step(float dt = 0.02f) {
        e.Frame(dt);
        return Mix(int(dt * eng::kAudioSampleRate + 0.5f));
    }
    float Param(const char* name) {
        float v = -999;
        mixer.GetFloat(name, v);
        return v;
    }
};

}  // namespace Lyren::test
