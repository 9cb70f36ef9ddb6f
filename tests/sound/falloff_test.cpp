#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "sound/AudioSourceController.h"

using namespace Lyren;

TEST(AudioSourceController, VolumeFallsOffWithDistanceToTheCamera) {
    eng::Engine e;
    eng::Object* cam = e.CreateObject("camera");
    cam->tag = "MainCamera";
    cam->AddComponent<eng::Camera>();
    eng::Object* o = e.CreateObject("waterfall");
    auto* src = o->AddComponent<eng::AudioSource>();
    src->volume = 0.8f;
    auto* ctl = o->AddComponent<AudioSourceController>();
    ctl->minFalloffDistance = 1;
    ctl->maxFalloffDistance = 3;
    ctl->minVolume = 0.2f;
    struct Case {
        float x, volume;
    };
    for (Case c : {Case{0, 0.8f}, Case{1, 0.8f}, Case{2, 0.5f}, Case{3, 0.2f}, Case{10, 0.2f}}) {
        o->SetPosition({c.x, 0, -10});  // depth doesn't count
        e.Frame(0.02f);
        EXPECT_NEAR(src->volume, c.volume, 1e-5) << "at " << c.x;
    }
    EXPECT_FLOAT_EQ(ctl->initVolume, 0.8f);
}
