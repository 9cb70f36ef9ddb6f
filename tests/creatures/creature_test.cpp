// The creature on its own: its pictures in the cage and in the leap, the slow motion of a rescue,
// the tint of a hue, the cage's chain, and the row of creatures shown in menus.
#include "creatures/Creature.h"

#include <gtest/gtest.h>

#include "creatures/Cage.h"
#include "creatures/MenuDeer.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIImage.h"
#include "frame/GameTime.h"
#include "frame/hub/GameSystem.h"
#include "world/records/DataLibrary.h"
#include "world/records/ScriptableCreature.h"

using namespace Lyren;

namespace {

// A sprite with nothing but a name. The fixture's tests compare the pointers, so two pictures are
// equal only when they are the same object.
eng::SpritePtr Picture(const char* name) {
    auto s = std::make_shared<eng::Sprite>();
    s->name = name;
    return s;
}

struct CreatureScene : ::testing::Test {
    eng::Engine e;
    eng::Object* o = nullptr;
    Creature* c = nullptr;
    eng::Rigidbody2D* body = nullptr;
    eng::SpritePtr idle = Picture("idle"), jump = Picture("jump"), fall = Picture("fall");

    void SetUp() override {
        eng::SetLogEcho(false);
        e.CreateObject("Time")->AddComponent<GameTime>();
        o = e.CreateObject("Creature");
        // Off until the fields are set, so that the creature first comes on with its pictures and
        // curve in place.
        o->SetActive(false);
        body = o->AddComponent<eng::Rigidbody2D>();
        // With gravity, a step would pull a speed of 0 below 0, and the leap's case of no vertical
        // speed would never be tested.
        body->SetGravityScale(0);
        auto* r = o->AddComponent<eng::SpriteRenderer>();
        c = o->AddComponent<Creature>();
        c->renderer = r;
        c->idleSprite = idle;
        c->jumpSprite = jump;
        c->fallSprite = fall;
        c->curve = eng::Curve::Linear(0, 0, 1, 1);
        o->SetActive(true);
        c->Reset();
        e.Frame(1.f / 60);
    }
    // The time effectors belong to the class and not to this engine; left in place they could slow
    // down the next test.
    void TearDown() override { GameTime::ClearTimeEffectors(); }
    eng::SpritePtr Shown() const { return c->renderer->sprite; }
};

TEST_F(CreatureScene, WithoutAKindItShowsTheScenesPictureAndItsOwnOnceGiven) {
    EXPECT_EQ(Shown(), idle);
    ScriptableCreature kind;
    kind.sprite = Picture("kind");
    c->SetCreature(&kind);
    EXPECT_EQ(Shown(), kind.sprite);
    c->Reset();
    EXPECT_EQ(Shown(), kind.sprite);
    EXPECT_EQ(body->bodyType(), eng::RigidbodyType2D::Kinematic);
}

TEST_F(CreatureScene, TheLeapRisesThenFallsWithNoVerticalSpeedCountingAsFalling) {
    c->direction = {0, 3};
    c->power = 2;
    c->Jump();
    EXPECT_EQ(body->bodyType(), eng::RigidbodyType2D::Dynamic);
    // The direction (0, 3) is brought to length 1 and multiplied by the power, giving 2;
    // unnormalised it would give 6.
    EXPECT_NEAR(body->velocity().y, 2, 1e-5f) << "the direction is normalised";
    e.Frame(1.f / 60);
    EXPECT_EQ(Shown(), jump);
    body->SetVelocity({0, 0});
    e.Frame(1.f / 60);
    EXPECT_EQ(Shown(), fall);
    body->SetVelocity({0, -1});
    e.Frame(1.f / 60);
    EXPECT_EQ(Shown(), fall);
}

TEST_F(CreatureScene, ItIsSwitchedOffOnceItsLifeSpanHasPassed) {
    c->lifeSpan = 0.5f;
    c->Jump();
    // Half a second is 30 frames. The creature must be on after 29 and off after 32; frame 30
    // itself isn't checked, because the summed sixtieths may fall just short of 0.5.
    for (int i = 0; i < 29; ++i) e.Frame(1.f / 60);
    EXPECT_TRUE(o->activeSelf());
    for (int i = 0; i < 3; ++i) e.Frame(1.f / 60);
    EXPECT_FALSE(o->activeSelf());
}

TEST_F(CreatureScene, TheSlowMotionFollowsItsCurveOnRealTimeWithThePhysicsStep) {
    auto* shade = e.CreateObject("Shade")->AddComponent<eng::SpriteRenderer>();
    c->shade = shade;
    c->bulletTime.Animate(0, 1, true);
    // A quarter, a half and three quarters of the three seconds.
    for (float at : {0.75f, 1.5f, 2.25f}) {
        while (c->bulletTime.elapsedTime() < at - 1e-4f) e.Frame(1.f / 60);
        const float v = c->bulletTime.value;
        // The curve is a straight line, so the value is the share of the three seconds gone: at
        // 1.5 s it is 0.5, the physics step 0.01 and the shade's alpha 0.7. It has to run on real
        // time, since a clock slowed to a scale of 0 would never leave the start.
        EXPECT_NEAR(v, at / 3, 0.02f);
        EXPECT_NEAR(GameTime::timeScale(), v, 1e-5f);
        EXPECT_NEAR(e.time.fixedDeltaTime, v * 0.02f, 1e-5f);
        EXPECT_NEAR(shade->color.a, 1.2f - v, 1e-5f);
    }
    for (int i = 0; i < 60; ++i) e.Frame(1.f / 60);
    EXPECT_FALSE(c->bulletTime.animating);
    EXPECT_EQ(GameTime::timeScale(), 1.f);
    EXPECT_NEAR(e.time.fixedDeltaTime, 0.02f, 1e-6f);
    // By the formula above the alpha would stop at 1.2 - 1 = 0.2, so the end has to clear it
    // separately.
    EXPECT_EQ(shade->color.a, 0.f) << "the shade is gone once the game runs again";
}

TEST_F(CreatureScene, SwitchedOffMidWayItGivesTheGameItsSpeedBack) {
    c->bulletTime.Animate(0, 1, true);
    for (int i = 0; i < 30; ++i) e.Frame(1.f / 60);
    // Half a second in, the value is about 0.17. Without this ASSERT the checks below would also
    // pass if the slow motion had never begun. They run no frame first, so the speed must come
    // back at once.
    ASSERT_LT(GameTime::timeScale(), 0.5f);
    o->SetActive(false);
    EXPECT_EQ(GameTime::timeScale(), 1.f);
    EXPECT_NEAR(e.time.fixedDeltaTime, 0.02f, 1e-6f);
}

TEST(CreatureHue, HuesGoRoundTheColourWheelAtSixtyFivePercentSaturation) {
    // At 65 percent saturation the weakest channel is 1 - 0.65 = 0.35. A hue of 1/12 is half way
    // from red to yellow, so green is 0.35 + 0.65 / 2 = 0.675; a hue of 1 comes round to red
    // again.
    struct Case {
        float h;
        eng::Rgba want;
    } cases[] = {{0, {1, 0.35f, 0.35f, 1}},       {1.f / 3, {0.35f, 1, 0.35f, 1}},
                 {2.f / 3, {0.35f, 0.35f, 1, 1}}, {0.5f, {0.35f, 1, 1, 1}},
                 {1, {1, 0.35f, 0.35f, 1}},       {1.f / 12, {1, 0.675f, 0.35f, 1}}};
    for (const Case& k : cases) {
        eng::Rgba got = CreatureHueColour(k.h);
        EXPECT_NEAR(got.r, k.want.r, 1e-4f) << k.h;
        EXPECT_NEAR(got.g, k.want.g, 1e-4f) << k.h;
        EXPECT_NEAR(got.b, k.want.b, 1e-4f) << k.h;
    }
}

TEST(CageChain, TheChainReachesFromTheCageToTheScreensTop) {
    eng::Engine e;
    eng::Object* o = e.CreateObject("Cage");
    auto* cage = o->AddComponent<Cage>();
    cage->chain = e.CreateObject("Chain", o)->AddComponent<eng::SpriteRenderer>();
    cage->SetupScreen({0.5f, 1.0f});
    EXPECT_NEAR(cage->chain->size.x, 0.16f, 1e-6f);
    // The top is at 18 x 0.16 = 2.88, less the cage's height of 1.0. For the cage at 3.5 the
    // difference would be -0.62, and the length stops at 0.
    EXPECT_NEAR(cage->chainLength(), 1.88f, 1e-5f);
    EXPECT_EQ(cage->chain->drawMode, eng::SpriteRenderer::DrawMode::Tiled);
    cage->SetupScreen({0.5f, 3.5f});
    EXPECT_EQ(cage->chainLength(), 0.f) << "above the top: no chain";
}

TEST(DeerTally, OnePicturePerRecordInOrderFaintUntilRescued) {
    eng::SetLogEcho(false);
    eng::Engine e;
    DataLibrary lib;
    lib.creatures = {{"fawn", "Fawn", "g-fawn", Picture("fawn")},
                     {"roe", "Roe", "g-roe", Picture("roe")}};
    eng::Object* hubObject = e.CreateObject("GameSystem");
    hubObject->SetActive(false);
    auto* sys = hubObject->AddComponent<GameSystem>();
    sys->library = &lib;
    GameSystem::system = sys;
    sys->saveData.world.id = "w";
    // A record's last field finds its creature by the library's third, so the roe comes first here
    // though it is second there.
    sys->saveData.allWorldData["w"].deer = {{3, {1, 1}, true, true, 0, "g-roe"},
                                            {5, {2, 2}, false, false, 0, "g-fawn"},
                                            {8, {-1, -1}, false, false, 0, "g-roe"}};
    auto* tally = e.CreateObject("Tally")->AddComponent<DeerTally>();
    tally->deerPrefab = [](eng::Engine& en, eng::Object* parent) {
        eng::Object* d = en.CreateObject("Deer", parent);
        auto* m = d->AddComponent<MenuDeer>();
        m->renderer = d->AddComponent<eng::UIImage>();
        return d;
    };
    e.Frame(1.f / 60);
    ASSERT_EQ(tally->menuDeer.size(), 3u);
    const char* kinds[] = {"roe", "fawn", "roe"};
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(tally->menuDeer[i]->renderer->sprite->name, kinds[i]);
    const eng::Rgba faint{0, 0, 0, 0.2f};
    EXPECT_EQ(tally->menuDeer[0]->renderer->color, eng::Rgba::white());
    EXPECT_EQ(tally->menuDeer[1]->renderer->color, faint);
    EXPECT_EQ(tally->menuDeer[2]->renderer->color, faint) << "the one beyond the top too";

    // Only the record changes and nothing tells the tally, so it has to read the save again on a
    // later frame.
    sys->saveData.allWorldData["w"].deer[1].saved = true;
    e.Frame(1.f / 60);
    EXPECT_EQ(tally->menuDeer[1]->renderer->color, eng::Rgba::white());
    // The static pointer would otherwise outlive this engine and the GameSystem in it.
    GameSystem::system = nullptr;
}

}  // namespace
