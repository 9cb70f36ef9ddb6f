// The eagle on a cage: struck by the archer it slows the game, flashes, cries and flies off away
// from her, switching itself off far enough away; idle, it squawks on a chain of whole-second
// waits. Built as the game builds it, from a tuning file of the test's own, with sheets and
// sounds made here.
#include "creatures/Eagle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "creatures/EagleContent.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/Random.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/GameTime.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "sheets/AnimationEffectPool.h"
#include "sheets/SheetFixtures.h"
#include "sound/AudioClipMixer.h"
#include "sound/SoundHub.h"
#include "tweens/GlobalAnimator.h"

using namespace Lyren;
using State = Eagle::EagleState;

namespace {

constexpr float kStep = 0.02f;  // one physics step a frame at full speed

// The tuning: linear curves, so the values along them are easy to tell.
const char* kTuning = R"({
  "speed": 2,
  "timeCurve": {"keys": [[0, 0.2, 0.8, 0.8], [1, 1, 0.8, 0.8]]},
  "flashCurve": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]},
  "sheets": {
    "idle": {"sheet": "eagle_test/idle", "rate": 10},
    "squawk": {"sheet": "eagle_test/squawk", "rate": 12},
    "hurt": {"sheet": "eagle_test/hurt", "rate": 3},
    "fly": {"sheet": "eagle_test/fly", "rate": 20},
    "swoop": {"sheet": "eagle_test/swoop"}
  },
  "sounds": {"squawk": "test_squawk", "cry": "test_cry", "hit": "test_hit",
             "flaps": ["test_flap_1", "test_flap_2"]},
  "collider": {"size": [0.16, 0.14], "offset": [0, 0.07]},
  "layer": "Default",
  "sortingLayer": "Character",
  "sortingOrder": 4
})";

// A content folder holding only the tuning: none of the sheets it names are there.
const std::string& TestAssets() {
    // The lambda runs once, on the first call, so every scene in this test program reads the same
    // folder and the same tuning.
    static const std::string dir = [] {
        // mkdtemp writes the folder's real name over the X's, so this must be a writable array.
        // The name is copied into a string before the array goes; if no folder can be made, /tmp
        // itself is used.
        char tmpl[] = "/tmp/lyren-eagle-test-XXXXXX";
        const char* d = mkdtemp(tmpl);
        std::string root = d ? d : "/tmp";
        eng::Paths::CreateDirectories(root + "/creatures");
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before any scene reads it.
        std::ofstream(root + "/creatures/eagle.json") << kTuning;
        return root;
    }();
    return dir;
}

// Each sound holds one level throughout, in bits of their own: the mix tells which ones sound,
// and how many squawks at once.
struct Heard {
    // The count lives in the low four bits, so up to 15 squawks at once can be told apart before
    // they would spill into the cry's bit.
    int squawks = 0;
    bool cry = false, hit = false, flap = false;
};
// A power of two, so each level is exact in a float and sums stay exact too: a cry over one squawk
// mixes to 17/1024. One flap, one hit, one cry and 15 squawks come to 351/1024, still well below
// full scale.
constexpr float kUnit = 1.f / 1024;
// Both flaps share one level, since the tests ask only whether a wing beat sounded, not which of
// the two was picked.
const std::pair<const char*, int> kSounds[] = {{"test_squawk", 1},
                                               {"test_cry", 16},
                                               {"test_hit", 64},
                                               {"test_flap_1", 256},
                                               {"test_flap_2", 256}};

// A whole small game around one eagle. The engine owns the objects behind the raw pointers; the
// sheets belong to the scene, and the eagle is only lent their addresses. Only one scene may live
// at a time, because it sets statics such as GameSystem::system that the destructor puts back.
struct EagleScene {
    eng::Engine e;
    GameSystem* sys = nullptr;
    GameEngine* hub = nullptr;
    eng::Object* archer = nullptr;
    eng::Object* stranger = nullptr;  // something else that flies into the eagle
    Eagle* eagle = nullptr;
    std::shared_ptr<AudioClipMixer> table = std::make_shared<AudioClipMixer>();
    std::unique_ptr<Vanta::Sheet> idle = sheets_test::MakeSheet(4, "idle");
    std::unique_ptr<Vanta::Sheet> squawk = sheets_test::MakeSheet(3, "squawk");
    std::unique_ptr<Vanta::Sheet> hurt = sheets_test::MakeSheet(2, "hurt");
    std::unique_ptr<Vanta::Sheet> fly = sheets_test::MakeSheet(4, "fly");
    std::unique_ptr<Vanta::Sheet> swoop = sheets_test::MakeSheet(2, "swoop");
    // Counts how often defeatedEvent was raised, to show that one strike gives one defeat.
    int defeats = 0;
    Heard first;  // what its first frame sounded

    // `withContent`: the sounds exist and the sheets are put in; without, the eagle has neither.
    explicit EagleScene(bool withContent = true, eng::Vec2 archerAt = {-0.6f, 0}) {
        eng::SetLogEcho(false);
        // A fixed seed makes the drawn squawk waits the same for a given test on each run.
        eng::Random::InitState(11);
        e.layers.SetName(8, "Collider");
        e.layers.SetName(9, "Solution");
        e.layers.SetName(10, "Player");
        e.CreateObject("Time")->AddComponent<GameTime>();
        e.CreateObject("Tweens")->AddComponent<GlobalAnimator>();
        eng::Object* sysObject = e.CreateObject("GameSystem");
        // This object stays switched off for the whole scene; the system is reached through the
        // static pointer set by hand just below.
        sysObject->SetActive(false);
        sys = sysObject->AddComponent<GameSystem>();
        GameSystem::system = sys;
        sys->sound = SoundHub::Create(e);
        sys->sound->clipMixer = table;
        // Frame reads the sounds back from their bare levels, so the mix must leave those levels
        // unchanged; another volume would garble the bits.
        for (const char* p : {"MasterVol", "SFXVol"}) e.GetModule<eng::AudioMixer>().SetFloat(p, 0);
        hub = e.CreateObject("GameEngine")->AddComponent<GameEngine>();

        // At the default 0.6 to the left the archer is clear of the eagle at the origin, so
        // nothing touches until Strike moves someone.
        archer = Mover("Archer", 10, archerAt);
        hub->archerObject = archer;
        stranger = Mover("Creature", 0, {0.6f, 0});

        if (withContent)
            for (auto [name, bits] : kSounds) {
                auto c = std::make_shared<eng::AudioClip>();
                c->name = name;
                // The level is the same in every sample, so it doesn't matter which sample of the
                // mix is read. The cry, for example, holds 16/1024 = 0.015625.
                c->samples.assign(size_t(2 * eng::kAudioSampleRate), float(bits) * kUnit);
                e.GetModule<eng::AudioLibrary>().Add(c);
                table->metaByClip.Add(name, ClipMeta(1, ClipMeta::ClipCategory::SFX));
            }
        eng::Object* o = e.CreateObject("Eagle");
        // Kept off until its sheets and the listener are in place, because the eagle starts idling
        // and squawks as soon as it wakes.
        o->SetActive(false);
        {
            // The override covers the eagle's set-up alone. Afterwards the former folder is back,
            // which the effect test relies on to find the game's own puff sheets.
            const std::string assets = eng::Paths::AssetsDir();
            eng::Paths::SetAssetsDirOverride(TestAssets());
            eagle = EagleContent::Configure(*o);
            eng::Paths::SetAssetsDirOverride(assets);
        }
        if (withContent) {
            // The tuning names sheets that its folder doesn't hold, so the made ones are put
            // straight into the fields. The frame rates still come from the tuning.
            eagle->s_idle = idle.get();
            eagle->s_squawk = squawk.get();
            eagle->s_hurt = hurt.get();
            eagle->s_fly = fly.get();
            eagle->s_swoop = swoop.get();
        }
        eagle->defeatedEvent.AddListener(this, [this] { ++defeats; });
        o->SetActive(true);
        first = Frame();  // its first frame: perched and idle
    }
    // These are statics and outlive the scene: a leftover slow-motion factor would slow the next
    // test's clock, and the two pointers would point at destroyed objects.
    ~EagleScene() {
        GameTime::ClearTimeEffectors();
        GameSystem::system = nullptr;
        Vanta::AnimationEffectPool::current = nullptr;
    }

    // A kinematic body with a trigger box, on `layer`.
    eng::Object* Mover(const char* name, int layer, eng::Vec2 at) {
        eng::Object* o = e.CreateObject(name);
        o->layer = layer;
        o->SetPosition({at.x, at.y, 0});
        auto* body = o->AddComponent<eng::Rigidbody2D>();
        body->SetBodyType(eng::RigidbodyType2D::Kinematic);
        auto* box = o->AddComponent<eng::BoxCollider2D>();
        box->size = {0.1f, 0.2f};
        box->isTrigger = true;
        return o;
    }

    // One frame of `dt`, and the eagle's sounds that began in it.
    Heard Frame(float dt = kStep) {
        // The frame runs first, so the mix below holds what the eagle started during it.
        e.Frame(dt);
        std::vector<float> out(2 * 100);
        e.GetModule<eng::AudioMixer>().Mix(out.data(), 100);  // past the start ramp
        // The buffer interleaves two channels, so index 198 is the first channel of the last of
        // the 100 sample frames. Rounding takes up any small mixing error: a level of 81/1024
        // gives 81 = 64 + 16 + 1, a hit, a cry and one squawk.
        int bits = int(std::lround(out[out.size() - 2] / kUnit));
        // The clips last far longer than a frame, so without this stop each sound would be counted
        // again in the frames that follow.
        if (eagle->aSource) eagle->aSource->Stop();
        return {bits & 15, (bits & 16) != 0, (bits & 64) != 0, (bits & 256) != 0};
    }
    // The sounds of these frames are dropped, but they are also stopped, so a later Frame still
    // reports only its own.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // `who` flies into the eagle; the contact is felt in the next physics step.
    Heard Strike(eng::Object* who) {
        eng::Vec3 at = eagle->object->position();
        // The mover stays on the side it came from; on the same x it counts as coming from the
        // right. At 0.05 off centre the boxes overlap well, as their half widths add up to 0.05 +
        // 0.08 = 0.13.
        who->SetPosition({at.x + (who->position().x < at.x ? -0.05f : 0.05f), at.y, 0});
        return Frame();
    }
    float ArcherDistance() const {
        // Measured in the plane: depth plays no part.
        return eng::Vec2::Distance(eagle->object->position(), archer->position());
    }
    const float* Factor() const {
        // Looked up with find, because the map's index operator would add an entry for the eagle
        // just by being asked. The result is null when the eagle isn't slowing the game, and it
        // points into the map, so it must be read before the entry goes.
        auto it = GameTime::timeEffectors.find(eagle);
        return it == GameTime::timeEffectors.end() ? nullptr : &it->second;
    }
};

// Follows one strike through its whole course, once from each side: idle, hurt, flight, hidden.
TEST(Eagle, StruckFromEitherSideItTurnsAwayFliesOffAt45DegreesAndHidesBeyondFiveUnits) {
    for (float side : {-1.f, 1.f}) {
        SCOPED_TRACE(side < 0 ? "archer from the left" : "archer from the right");
        EagleScene s(true, {0.6f * side, 0});
        ASSERT_EQ(s.eagle->current, State::idle);
        EXPECT_TRUE(s.eagle->animator->IsPlayingSheet(s.idle.get()));
        EXPECT_FALSE(s.eagle->beingHit());

        Heard struck = s.Strike(s.archer);
        ASSERT_EQ(s.eagle->current, State::hurt);
        EXPECT_TRUE(struck.hit);
        EXPECT_TRUE(s.eagle->beingHit());
        // With the archer on the left, side is -1 and the scale becomes +1, so the eagle faces
        // right; from the right it is the other way round.
        EXPECT_EQ(s.eagle->object->localScale.x, -side) << "faces away from the archer";
        EXPECT_TRUE(s.eagle->animator->IsPlayingSheet(s.hurt.get()));
        EXPECT_EQ(s.defeats, 1);

        // The hurt sheet (two frames at 3 a second) ends by the scaled clock, then it cries and
        // takes off.
        const float hurtAt = s.e.time.time;
        Heard h;
        // The cap turns an eagle stuck in hurt into a failed assertion instead of an endless loop.
        // When the loop ends, h holds the sounds of the very frame in which the state changed,
        // where the cry belongs.
        for (int i = 0; i < 1000 && s.eagle->current == State::hurt; ++i) {
            ASSERT_TRUE(s.eagle->animator->IsPlayingSheet(s.hurt.get()));
            h = s.Frame();
        }
        ASSERT_EQ(s.eagle->current, State::fly);
        EXPECT_TRUE(h.cry);
        EXPECT_FALSE(s.eagle->animator->IsPlayingSheet(s.hurt.get()));
        // The tolerance is a little over one step, since the change can only be seen on a whole
        // frame.
        EXPECT_NEAR(s.e.time.time - hurtAt, 2.f / 3, 0.03f);
        EXPECT_TRUE(s.eagle->animator->IsPlayingSheet(s.fly.get()));
        EXPECT_FLOAT_EQ(s.eagle->animator->frameRate, 20);
        EXPECT_TRUE(s.eagle->FlownAway());

        // Away at 45 degrees on the side it faces, at its speed; off on the first frame it is
        // farther than 5 units from the archer.
        s.archer->SetPosition({0.6f * side, 0, 0});
        s.Frame();
        eng::Vec2 v = s.eagle->animator->rigidBody->velocity();
        // A speed of 2 at 45 degrees is 2 / √2 = √2 along each axis, and x points away from the
        // archer's side.
        EXPECT_NEAR(v.x, -side * std::sqrt(2.f), 1e-4f);
        EXPECT_NEAR(v.y, std::sqrt(2.f), 1e-4f);
        float last = 0;
        for (int i = 0; i < 1000 && s.eagle->object->activeSelf(); ++i) {
            // Measured before the frame runs: an eagle still switched on here must have been
            // within reach after the frame before.
            last = s.ArcherDistance();
            ASSERT_LE(last, 5) << "still out beyond 5 units";
            s.Frame();
        }
        EXPECT_FALSE(s.eagle->object->activeSelf());
        EXPECT_GT(s.ArcherDistance(), 5);
        // Climbing by d while moving d further off sideways, it is 5 units away when (0.6 + d)² +
        // d² = 25, so d is about 3.2. A flatter path would end lower.
        EXPECT_GT(s.eagle->object->position().y, 3);
        EXPECT_FALSE(s.eagle->beingHit()) << "a hidden eagle is free to be placed again";
        EXPECT_EQ(s.defeats, 1);
    }
}

TEST(Eagle, ExactlyFiveUnitsAwayIsNotYetGone) {
    // With the archer at (0, -4) and the eagle at (3, 0) the distance is exactly 5, from a 3-4-5
    // triangle, and floats hold it exactly. Raised by 0.01 the eagle is about 5.008 away, which is
    // enough.
    for (auto [y, gone] : {std::pair{0.f, false}, std::pair{0.01f, true}}) {
        EagleScene s(true, {0, -4});
        // Set before the flight begins, so that the eagle stays where it is put and its distance
        // is the one worked out here.
        s.eagle->speed = 0;
        s.eagle->SetState(State::fly);
        s.eagle->object->SetPosition({3, y, 0});
        s.Frame();
        EXPECT_EQ(s.eagle->object->activeSelf(), !gone) << "at a height of " << y;
    }
}

// A touch counts only if two things hold: it is the archer's, and the eagle is idle. Each case
// breaks one of them.
TEST(Eagle, OnlyTheArchersTouchOnAnIdleEagleStrikesIt) {
    struct Case {
        const char* what;
        State state;
        bool byArcher;
    };
    const Case cases[] = {
        {"something else, idle", State::idle, false},
        {"the archer, already hurt", State::hurt, true},
        {"the archer, in flight", State::fly, true},
        {"the archer, swooping", State::swoop, true},
    };
    for (const Case& c : cases) {
        EagleScene s;
        s.eagle->speed = 0;  // a flying eagle stays within reach
        // A new scene is idle already, so the idle case needs no change of state.
        if (c.state != State::idle) {
            s.eagle->SetState(c.state);
            s.Frame();  // past the sounds of getting there
        }
        // A strike would turn the eagle towards or away from someone, so an unchanged scale shows
        // that the touch did nothing.
        const float scale = s.eagle->object->localScale.x;
        Heard h = s.Strike(c.byArcher ? s.archer : s.stranger);
        EXPECT_EQ(s.eagle->current, c.state) << c.what;
        EXPECT_EQ(s.eagle->object->localScale.x, scale) << c.what;
        EXPECT_FALSE(h.hit) << c.what;
        // Entering hurt raises the event by itself, even without a touch, so that case starts from
        // one defeat. The archer's touch must not add a second.
        EXPECT_EQ(s.defeats, c.state == State::hurt ? 1 : 0) << c.what;
    }
}

TEST(Eagle, ResetLeavesAnIdleEagleAloneAndPerchesAFlyingOrHiddenOne) {
    {
        EagleScene s;
        // Lets the clock move on from the start of the idle sheet; otherwise a restart would get
        // the same start time and go unnoticed.
        s.Frames(5);
        const float idleStart = s.eagle->animator->GetStartTime();
        // This counts the routines of the whole engine. Here they are all the eagle's squawk
        // chains, as the count of zero after hiding shows further down.
        const size_t routines = s.e.RoutineCount();
        s.eagle->Reset();
        s.Frame();
        EXPECT_EQ(s.eagle->animator->GetStartTime(), idleStart) << "no new start of the idle sheet";
        EXPECT_EQ(s.e.RoutineCount(), routines) << "no new squawk chain";
    }

    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "flying");
        EagleScene f;
        f.Strike(f.archer);
        for (int i = 0; i < 1000 && f.eagle->current != State::fly; ++i) f.Frame();
        f.Frames(5);
        size_t before = f.e.RoutineCount();
        if (hidden) {
            f.eagle->Hide();
            EXPECT_EQ(f.e.RoutineCount(), 0u) << "its squawk chains end with it";
            before = 0;
            // Switching it back on starts no chain by itself: the count below, taken from zero,
            // finds just the two that Reset adds.
            f.eagle->object->SetActive(true);
        }
        f.eagle->Reset();
        // Moved after Reset, so a flight speed left on the body would show as drift. In the 20
        // frames below, 0.4 s, it would carry the eagle about 0.57 along each axis.
        f.eagle->object->SetPosition({1, 1, 0});
        EXPECT_EQ(f.eagle->current, State::idle);
        EXPECT_TRUE(f.eagle->animator->IsPlayingSheet(f.idle.get()));
        EXPECT_EQ(f.eagle->animator->GetStartTime(), f.e.time.time) << "the idle sheet restarts";
        EXPECT_FLOAT_EQ(f.eagle->animator->frameRate, 10);
        EXPECT_EQ(f.e.RoutineCount(), before + 2) << "two more squawk chains from a flight";
        f.Frames(20);
        EXPECT_NEAR(f.eagle->object->position().x, 1, 1e-5f) << "it stays on its new perch";
        EXPECT_NEAR(f.eagle->object->position().y, 1, 1e-5f);
    }
}

TEST(Eagle, SquawkWaitsAreWholeSecondsFromSevenToFourteenAndEachSquawkShowsOnce) {
    EagleScene s;
    // One chain alone: switched off and on, its chains are gone; entering idle starts one.
    s.eagle->object->SetActive(false);
    s.eagle->object->SetActive(true);
    // The eagle is idle already; passing true makes it enter idle anew, and that starts the single
    // chain whose waits can be timed.
    s.eagle->SetState(State::idle, true);
    ASSERT_EQ(s.e.RoutineCount(), 1u);
    std::vector<float> at;
    float chainStart = s.e.time.time;
    // Ten minutes of game time, 30,000 frames, so that there are enough waits to judge their range
    // and spread.
    for (int i = 0; i < 600 / kStep; ++i) {
        if (s.Frame().squawks) {
            at.push_back(s.e.time.time);
            EXPECT_TRUE(s.eagle->animator->IsPlayingSheet(s.squawk.get()));
            EXPECT_FLOAT_EQ(s.eagle->animator->frameRate, 12);
        }
    }
    // Even if every wait were the longest, 14 s, some 42 squawks would fit into 600 s; 40 leaves
    // room for frames lost at each wait's end.
    ASSERT_GE(at.size(), 40u);
    std::set<int> waits;
    float previous = chainStart;
    for (float t : at) {
        float wait = t - previous;
        // A wait ends on the first frame at or after its due time, so it can run over by about a
        // step.
        EXPECT_NEAR(wait, std::round(wait), 1.5f * kStep) << "not a whole number of seconds";
        EXPECT_GE(std::lround(wait), 7);
        EXPECT_LE(std::lround(wait), 14);
        waits.insert(int(std::lround(wait)));
        previous = t;
    }
    // Seven to fourteen gives eight possible waits; seeing five of them in forty or more draws
    // rules out a fixed or barely varied one.
    EXPECT_GE(waits.size(), 5u) << "the waits are drawn, not fixed";

    // After the squawk sheet, back to idling.
    s.eagle->object->SetActive(false);
    s.eagle->object->SetActive(true);
    s.eagle->SetState(State::idle, true);
    // The frame runs inside the condition, so the loop stops on the squawk's own frame. Fifteen
    // seconds is longer than the longest wait, and the assertion after it catches a loop that ran
    // out.
    for (int i = 0; i < 15 / kStep && !s.Frame().squawks; ++i) {
    }
    ASSERT_TRUE(s.eagle->animator->IsPlayingSheet(s.squawk.get()));
    // Three frames at 12 a second last 0.25 s, so 0.3 s is just past the sheet's end, and the next
    // squawk is at least 7 s off.
    s.Frames(int(0.3f / kStep));
    EXPECT_TRUE(s.eagle->animator->IsPlayingSheet(s.idle.get()));
    EXPECT_TRUE(s.eagle->animator->looping);
    EXPECT_EQ(s.eagle->current, State::idle);
}

TEST(Eagle, ASquawkDueWhileNotIdleIsSkippedButTheChainGoesOn) {
    EagleScene s;
    EXPECT_EQ(s.first.squawks, 1) << "it squawks as soon as it wakes";
    // Without speed it stays within 5 units of the archer; otherwise it would switch itself off
    // and take its chains with it.
    s.eagle->speed = 0;
    s.eagle->SetState(State::fly);
    const size_t chains = s.e.RoutineCount();
    ASSERT_EQ(chains, 2u) << "the idle start's chain and the one ten seconds on";
    int squawks = 0;
    // Long enough for both chains to fall due: even a 14 s wait that begins ten seconds in ends
    // after 24 s.
    for (int i = 0; i < 40 / kStep; ++i) squawks += s.Frame().squawks;
    EXPECT_EQ(squawks, 0) << "every wait of at most 14 s fell due in flight";
    EXPECT_EQ(s.e.RoutineCount(), chains);

    // Idle again (which starts one more chain), all three sound within 14 s.
    s.eagle->SetState(State::idle);
    // The total was zero so far. Each of the three chains falls due at least once in 15 s, and one
    // with short waits may do so twice, hence at least three.
    for (int i = 0; i < 15 / kStep; ++i) squawks += s.Frame().squawks;
    EXPECT_GE(squawks, 3);
}

TEST(Eagle, TheStrikeSlowsTheGameAlongTheCurveForSevenTenthsOfARealSecond) {
    EagleScene s;
    s.Strike(s.archer);
    ASSERT_EQ(s.eagle->current, State::hurt);
    // The slow motion is timed by the unscaled clock; by the scaled one it would stretch itself.
    const float from = s.e.time.unscaledTime;  // the strike's frame
    ASSERT_TRUE(s.Factor());
    EXPECT_FLOAT_EQ(*s.Factor(), 0.2f) << "the strike's own frame runs at the curve's start";
    EXPECT_FLOAT_EQ(s.eagle->alpha(), 0);
    // Steps of 0.02 would land right on 0.7 s at the 35th frame, where rounding decides; with 0.03
    // the frames fall at 0.69 and 0.72 s.
    const float dt = 0.03f;  // the 23rd frame after is short of 0.7 s, the 24th past it
    for (int k = 1; k <= 30; ++k) {
        s.Frame(dt);
        const float elapsed = s.e.time.unscaledTime - from;
        if (k <= 23) {
            ASSERT_TRUE(s.Factor()) << "frame " << k;
            // The curve runs straight from 0.2 to 1 over 0.7 s: at the tenth frame, 0.3 s in, the
            // factor is 0.2 + 0.8 × 0.3 / 0.7, about 0.54.
            const float want = 0.2f + 0.8f * elapsed / 0.7f;
            EXPECT_NEAR(*s.Factor(), want, 1e-4f) << "frame " << k;
            // The eagle's factor is the only one in the scene, so the game's time scale equals it.
            EXPECT_NEAR(GameTime::timeScale(), want, 1e-4f) << "frame " << k;
        } else {
            EXPECT_FALSE(s.Factor()) << "removed once the slow motion is over, frame " << k;
            EXPECT_EQ(GameTime::timeScale(), 1) << "frame " << k;
        }
        // The flash is shorter than the slow motion, half a real second: at the tenth frame the
        // opacity is 0.6, and it is full from the 17th on.
        EXPECT_NEAR(s.eagle->alpha(), std::min(1.f, elapsed / 0.5f), 1e-4f) << "frame " << k;
        EXPECT_EQ(s.eagle->animator->spriteRenderer->color.r, 1) << "only the opacity flashes";
    }
    EXPECT_EQ(s.defeats, 1);
}

TEST(Eagle, AnEagleSwitchedOffDuringTheSlowMotionGivesTheGameItsSpeedBack) {
    EagleScene s;
    s.Strike(s.archer);
    // Makes sure there is a factor to take away, or the checks after hiding would prove nothing.
    ASSERT_TRUE(s.Factor());
    s.eagle->Hide();
    EXPECT_FALSE(s.Factor());
    EXPECT_EQ(GameTime::timeScale(), 1);
}

TEST(Eagle, FrameMessagesFlapAndMoveItAndEffectBoxesSpawnPuffs) {
    EagleScene s;
    auto* pool = s.e.CreateObject("Effects")->AddComponent<Vanta::AnimationEffectPool>();
    ASSERT_TRUE(pool->s_step_dust) << "the game's effect sheets";
    // The flight's down-beat: a wing beat and a push; the eagle faces left.
    Vanta::BoxProperty flap("Message", Vanta::PDataType::String);
    flap.stringVal = "Flap";
    Vanta::BoxProperty push("Velocity", Vanta::PDataType::Vector2);
    push.vectorVal = {0.5f, 3};
    // Put on the second frame, so the messages come only once the sheet has played on, not from
    // the call to Play.
    s.fly->propertiesList[1] =
        Vanta::Properties({flap, push, Vanta::BoxProperty("VelX", Vanta::PDataType::Bool)});
    Vanta::Group puffs("Effect");
    puffs.collisionType = Vanta::Group::CollisionType::NoCollide;
    puffs.layers.push_back(sheets_test::MakeLayer("KEEE"));
    Vanta::BoxProperty tag("boxTag", Vanta::PDataType::String);
    tag.stringVal = "Dust";
    puffs.layers[0].hitboxes[0].properties.push_back(tag);
    s.fly->groups.push_back(puffs);

    s.eagle->FaceDirection(false);
    // Capturing starts before the sheet plays, so that every line the flap logs is counted.
    eng::LogCapture log;
    s.eagle->speed = 0;
    // Played straight on the animator, so the eagle's state remains idle: the messages depend on
    // the sheet, not on the state.
    s.eagle->animator->Play(s.fly.get(), 20, true);
    EXPECT_EQ(pool->EffectsOut(), 1u) << "a puff at the first frame's effect box";
    bool flapped = false;
    // At 20 frames a second each step of 0.05 s is one sheet frame. The loop stops at the first
    // flap, before the sheet can come round to that frame again.
    for (int i = 0; i < 3 && !flapped; ++i) flapped = s.Frame(0.05f).flap;
    EXPECT_TRUE(flapped);
    int flapLines = 0;
    for (const eng::LogLine& l : log.lines) flapLines += l.text == "flap";
    EXPECT_EQ(flapLines, 1);
    EXPECT_FLOAT_EQ(s.eagle->animator->rigidBody->velocity().x, -0.5f) << "mirrored facing left";
}

TEST(Eagle, WithoutItsSheetsAndSoundsItIsNamedOnceAndStillPlaysItsPart) {
    // Set up before the scene, because the line looked for is logged while the scene is being
    // built.
    eng::LogCapture log;
    EagleScene s(false);
    std::vector<std::string> lines;
    for (const eng::LogLine& l : log.lines)
        if (l.text.find("the eagle goes on without") != std::string::npos) lines.push_back(l.text);
    // One line in all, not one per missing item; the loop below finds all ten names in it.
    ASSERT_EQ(lines.size(), 1u);
    for (const char* name :
         {"eagle_test/idle", "eagle_test/squawk", "eagle_test/hurt", "eagle_test/fly",
          "eagle_test/swoop", "test_squawk", "test_cry", "test_hit", "test_flap_1", "test_flap_2"})
        EXPECT_NE(lines[0].find(name), std::string::npos) << name;
    EXPECT_NE(lines[0].find("creatures/eagle.json"), std::string::npos);

    // What the tuning sets up.
    eng::Object* o = s.eagle->object;
    auto* box = o->GetComponent<eng::BoxCollider2D>();
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isTrigger) << "the archer strikes a solid eagle";
    EXPECT_EQ(box->size, eng::Vec2(0.16f, 0.14f));
    // The tuning's layer "Default" comes out as number 0.
    EXPECT_EQ(o->layer, 0);
    EXPECT_EQ(s.eagle->animator->rigidBody->bodyType(), eng::RigidbodyType2D::Kinematic);
    EXPECT_EQ(s.eagle->animator->spriteRenderer->sortingLayer, "Character");
    EXPECT_EQ(s.eagle->animator->spriteRenderer->sortingOrder, 4);
    EXPECT_FLOAT_EQ(s.eagle->speed, 2);

    // Nothing shown, nothing heard, the same part played.
    EXPECT_FALSE(s.eagle->animator->spriteRenderer->sprite);
    s.Strike(s.archer);
    EXPECT_EQ(s.defeats, 1);
    EXPECT_EQ(s.eagle->current, State::fly) << "no hurt sheet to wait for";
    // Strike left the archer next to the eagle; putting her back gives the flight the same start
    // as in the first test.
    s.archer->SetPosition({-0.6f, 0, 0});
    for (int i = 0; i < 1000 && o->activeSelf(); ++i) s.Frame();
    EXPECT_FALSE(o->activeSelf());
}

TEST(EagleFlyAway, TheArchersTouchRaisesFlyAway) {
    EagleScene s;
    // Two units out, well clear of the eagle at the origin, so only this object's own contacts
    // matter.
    eng::Object* o = s.Mover("Fly Away", 0, {2, 0});
    auto* f = o->AddComponent<EagleFlyAway>();
    int raised = 0;
    f->flyAway.AddListener(&raised, [&] { ++raised; });
    // The stranger goes first, to show that a touch by anything but the archer is let pass.
    s.stranger->SetPosition({2.05f, 0, 0});
    s.Frames(2);
    EXPECT_EQ(raised, 0);
    s.archer->SetPosition({1.95f, 0, 0});
    s.Frames(2);
    // Over two frames of staying in contact the event is raised once, on the first touch.
    EXPECT_EQ(raised, 1);
}

}  // namespace
