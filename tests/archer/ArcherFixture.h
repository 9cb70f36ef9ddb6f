// A small world for the archer's tests: the game's physics layers, level walls,
// contacts and a bare archer (no art, no sound) on a scene hub with a pointer capture. Everything
// is stepped at 50 frames a second, so each frame runs exactly one physics step.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "archer/Archer.h"
#include "archer/CircularContact.h"
#include "archer/SurfaceContact.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/audio/AudioMixer.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "frame/GameTime.h"
#include "frame/InputCapture.h"
#include "frame/hub/GameEngine.h"
#include "generation/TrajectoryMapper.h"
#include "sound/AudioClipMixer.h"
#include "sound/SoundHub.h"

namespace archer_test {

using eng::Vec2;
using Lyren::Archer;
using Lyren::CircularContact;
using Lyren::Contact;
using Lyren::SurfaceContact;
using Dir = Lyren::SurfaceContact::Direction;

constexpr float kStep = 0.02f;

struct World : ::testing::Test {
    eng::Engine e;
    eng::Physics2D& physics = e.GetModule<eng::Physics2D>();
    Lyren::GameEngine* hub = nullptr;
    Lyren::InputCapture* input = nullptr;

    World() {
        static std::string dir = [] {
            char tmpl[] = "/tmp/lyren-archer-test-XXXXXX";
            const char* d = mkdtemp(tmpl);
            return std::string(d ? d : "/tmp");
        }();
        eng::Paths::SetDataDirOverride(dir);  // analytics lines go here, not to the user's folder
        eng::SetLogEcho(false);
        e.layers.SetName(8, "Collider");
        e.layers.SetName(9, "Solution");
        e.layers.SetName(10, "Player");
        physics.SetGravity({0, -10});
    }
    ~World() override { Lyren::GameTime::ClearTimeEffectors(); }

    void Hub() {
        eng::Object* h = e.CreateObject("GameEngine");
        hub = h->AddComponent<Lyren::GameEngine>();
        input = e.CreateObject("Capture")->AddComponent<Lyren::InputCapture>();
        hub->input = input;
    }

    // A box on the "Collider" layer; `wall` tags it as a level wall that paths bounce off.
    eng::BoxCollider2D* Box(Vec2 centre, Vec2 size, bool wall = true) {
        eng::Object* o = e.CreateObject(wall ? "Wall" : "Scenery");
        o->layer = 8;
        if (wall) o->tag = Lyren::TrajectoryMapper::kWallTag;
        o->SetPosition({centre.x, centre.y, 0});
        auto* b = o->AddComponent<eng::BoxCollider2D>();
        b->size = size;
        return b;
    }

    // A contact at `at` whose circle of radius `r` is centred `lift` above it.
    template <class T = SurfaceContact>
    T* MakeContact(Vec2 at, float r = 0.1f, float lift = 0) {
        eng::Object* o = e.CreateObject("Contact");
        o->layer = 9;
        o->SetPosition({at.x, at.y, 0});
        auto* c = o->AddComponent<eng::CircleCollider2D>();
        c->radius = r;
        c->offset = {0, lift};
        c->isTrigger = true;
        return o->AddComponent<T>();
    }
    SurfaceContact* Surface(Vec2 at, std::vector<Dir> dirs, bool snapY = false, float r = 0.1f,
                            float lift = 0) {
        auto* s = MakeContact<SurfaceContact>(at, r, lift);
        s->directions = std::move(dirs);
        s->snapY = snapY;
        return s;
    }

    // A bare archer standing on `on`: 1 unit of pull is full power, 1 … 5 units a second.
    Archer* MakeArcher(Contact* on, Vec2 at = {}) {
        eng::Object* o = e.CreateObject("Archer");
        o->layer = 10;
        o->SetPosition({at.x, at.y, 0});
        o->SetActive(false);
        auto* body = o->AddComponent<eng::Rigidbody2D>();
        body->SetBodyType(eng::RigidbodyType2D::Kinematic);
        auto* box = o->AddComponent<eng::BoxCollider2D>();
        box->isTrigger = true;
        box->size = {0.1f, 0.2f};
        Archer* a = o->AddComponent<Archer>();
        a->collider = box;
        a->SetContact(on);
        a->tuning.maxPull = 1;
        a->tuning.minSpeed = 1;
        a->tuning.maxSpeed = 5;
        o->SetActive(true);
        if (hub) hub->archer = a;
        return a;
    }

    // The game's sound hub with a clip table of its own, whose clips hold one value throughout:
    // the level of the mix tells exactly what sounds, and how loud.
    Lyren::SoundHub* sound = nullptr;
    std::shared_ptr<Lyren::AudioClipMixer> clips;
    eng::ClipPtr Clip(const char* name, float value, float volume = 1) {
        if (!sound) {
            sound = Lyren::SoundHub::Create(e);
            clips = std::make_shared<Lyren::AudioClipMixer>();
            sound->clipMixer = clips;
        }
        auto c = std::make_shared<eng::AudioClip>();
        c->name = name;
        c->samples.assign(size_t(10 * eng::kAudioSampleRate), value);
        clips->metaByClip.Add(name, Lyren::ClipMeta(volume, Lyren::ClipMeta::ClipCategory::SFX));
        return c;
    }
    // The level now sounding: a hundredth of a second is mixed (past any start ramp).
    float Heard() {
        std::vector<float> out(2 * 441);
        e.GetModule<eng::AudioMixer>().Mix(out.data(), 441);
        return out[out.size() - 2];
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) e.Frame(kStep);
    }
    // Press, drag by `pull` and let go, each in its own frame.
    void Jump(Vec2 pull, Vec2 from = {0.5f, 0.5f}) {
        input->SimulateDown(from);
        input->SimulateDrag(from + pull);
        Frames();
        input->SimulateUp(from + pull);
    }
};

}  // namespace archer_test
