// The backdrop following the climb and wrapping its depths, its sounds, and the small scenery
// pieces: drifting mist, beam colours, sorting by height and the switch that re-arms a contact.
#include <gtest/gtest.h>

#include <cmath>

#include "archer/Contact.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/tilemap/Tilemap.h"
#include "world/ScreenScroller.h"
#include "world/records/World.h"
#include "world/scenery/BackdropWrap.h"
#include "world/scenery/Background.h"
#include "world/scenery/LightBeam.h"
#include "world/scenery/Mist.h"
#include "world/scenery/ResetSwitch.h"
#include "world/scenery/SceneryContent.h"
#include "world/scenery/SortingOrderHandler.h"

using namespace Lyren;

namespace {

// A scroller that never starts, its map where the game puts it, and a camera over screen 0.
struct ClimbScene {
    eng::Engine e;
    World world{"scenery test"};
    ScreenScroller* scroller = nullptr;
    eng::Camera* cam = nullptr;

    ClimbScene() {
        eng::SetLogEcho(false);
        eng::Object* so = e.CreateObject("Screen Scroller");
        so->SetActive(false);
        scroller = so->AddComponent<ScreenScroller>();
        eng::Object* mapObj = e.CreateObject("Map");
        mapObj->localPosition = {-0.8f, -1.44f, 0};
        scroller->map = mapObj->AddComponent<eng::Tilemap>();
        scroller->world = &world;
        eng::Object* camObj = e.CreateObject("Camera");
        camObj->tag = "MainCamera";
        cam = camObj->AddComponent<eng::Camera>();
    }
    // The scroller's place in the climb, and the camera over it, as a cycle leaves them.
    void ClimbTo(int level) {
        scroller->levelIndex = level;
        cam->object->localPosition.y = 3.2f * float(level);
        e.Frame(1.f / 60);
    }
};

}  // namespace

TEST(Background, FollowsTheClimbFromTheStartingAltitude) {
    struct Case {
        int altitude, level;
        float shift, expectedY;
        bool firstShown;
    } cases[] = {
        {0, 0, 0.5f, -1.6f, true},   // the starting screen: at the grid's origin
        {0, 1, 0.5f, -2.1f, false},  // a screen higher: screenShift lower
        {2, 2, 0.5f, -1.6f, true},   // a world starting higher up
        {0, 3, -3.1f, -1.6f + 9.3f, false},
    };
    for (const Case& c : cases) {
        ClimbScene s;
        s.world.startingAltitude = c.altitude;
        eng::Object* o = s.e.CreateObject("Backdrop");
        auto* bg = o->AddComponent<Background>();
        bg->screen = s.scroller;
        bg->screenShift = c.shift;
        bg->firstScreen = s.e.CreateObject("First Screen", o);
        s.ClimbTo(c.level);
        SCOPED_TRACE(::testing::Message() << "altitude " << c.altitude << ", level " << c.level);
        EXPECT_NEAR(o->position().x, 0, 1e-5f);
        EXPECT_NEAR(o->position().y, c.expectedY, 1e-4f);
        EXPECT_EQ(bg->firstScreen->activeSelf(), c.firstShown);
    }
}

TEST(Background, WithoutAScrollerStaysWhereItWasPut) {
    ClimbScene s;
    eng::Object* o = s.e.CreateObject("Preview");
    o->localPosition = {0.3f, -0.16f, 0};
    o->AddComponent<Background>()->screenShift = 1;
    s.e.Frame(1.f / 60);
    EXPECT_FLOAT_EQ(o->position().y, -0.16f);
}

TEST(Background, MuteAndUnmuteEveryAmbientSound) {
    eng::Engine e;
    eng::Object* o = e.CreateObject("Backdrop");
    auto* bg = o->AddComponent<Background>();
    auto* wind = o->AddComponent<eng::AudioSource>();
    auto* birds = o->AddComponent<eng::AudioSource>();
    bg->audioSources = {wind, nullptr, birds};
    bg->Mute();
    EXPECT_TRUE(wind->mute && birds->mute);
    bg->Unmute();
    EXPECT_FALSE(wind->mute || birds->mute);
}

TEST(BackdropWrap, StripStartsAtTheRepeatHoldingTheViewsBottom) {
    struct Case {
        float depthY, viewBottom, expected;
    } cases[] = {
        {-1.6f, -1.6f, 0},     // at the start the picture stands on the view's bottom
        {-1.6f, -1.5f, 0},     // still inside the first repeat
        {-1.6f, 1.7f, 3.2f},   // the view has climbed past one repeat
        {-2.0f, 30.0f, 32.f},  // far up: ten repeats
        {1.0f, -1.6f, -3.2f},  // the depth above the view: a repeat below fills it
    };
    for (const Case& c : cases)
        EXPECT_NEAR(BackdropWrap::StripOffset(c.depthY, c.viewBottom, 3.2f), c.expected, 1e-4f)
            << c.depthY << " " << c.viewBottom;
    EXPECT_EQ(BackdropWrap::StripOffset(0, 5, 0), 0);
}

// Every backdrop of the game, climbed forty screens: each wrapping depth's strip always covers the
// view, the starting screen's ground shows only at the start, and no picture is missing.
TEST(Backdrops, EveryEnvironmentCoversTheViewAllTheWayUp) {
    for (const char* name : {"forest background", "autumn background", "tundra background",
                             "desert background", "marsh background"}) {
        SCOPED_TRACE(name);
        ClimbScene s;
        eng::LogCapture log;
        SceneryContent::RegisterTemplate(s.e, name);
        eng::Object* root = s.e.Instantiate(*s.e.GetTemplate(name));
        for (Background* b : root->GetComponentsInChildren<Background>(true))
            b->screen = s.scroller;
        auto wraps = root->GetComponentsInChildren<BackdropWrap>(true);
        ASSERT_GE(wraps.size(), 3u);
        eng::Object* ground = root->GetComponent<Background>()->firstScreen;
        ASSERT_NE(ground, nullptr);
        for (int level = 0; level <= 40; ++level) {
            s.ClimbTo(level);
            const eng::Rect2 view = s.cam->ViewRect();
            EXPECT_EQ(ground->activeSelf(), level == 0);
            for (BackdropWrap* w : wraps) {
                auto* r = w->picture->GetComponent<eng::SpriteRenderer>();
                const eng::Rect2 drawn = r->bounds();
                EXPECT_LE(drawn.yMin(), view.yMin() + 1e-3f) << "level " << level;
                EXPECT_GE(drawn.yMin() + drawn.height, view.yMin() + view.height - 1e-3f)
                    << "level " << level;
            }
        }
        // Each depth falls behind the view by less per screen the farther it is.
        std::vector<float> shifts;
        for (Background* b : root->GetComponentsInChildren<Background>(true))
            shifts.push_back(b->screenShift);
        for (float shift : shifts) EXPECT_TRUE(shift >= -3.2f && shift < 0) << shift;
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    }
}

TEST(Mist, WrapsOnceWhollyPastTheLeftEdge) {
    eng::Engine e;
    eng::Random::InitState(7);
    eng::Object* o = e.CreateObject("Mist");
    auto tex = std::make_shared<eng::Texture>(std::make_shared<eng::Image>(100, 4));
    auto* r = o->AddComponent<eng::SpriteRenderer>(eng::Sprite::FromTexture(tex));
    auto* mist = o->AddComponent<Mist>();
    mist->renderer = r;
    mist->speed = -0.1f;
    o->localPosition = {-1.44f, 0.7f, 0};
    e.Frame(0.02f);
    EXPECT_FLOAT_EQ(mist->spriteWidth, 0.5f);
    float lowest = o->localPosition.x;
    while (o->localPosition.x < 0 && e.time.fixedStepCount < 100) {
        lowest = o->localPosition.x;
        e.Frame(0.02f);
    }
    // It wrapped at the first step below -1.46, back to 1.46 plus a gap of at most 3.
    EXPECT_LT(lowest, -1.455f);
    EXPECT_GE(lowest, -1.4601f - 0.002f);
    EXPECT_GE(o->localPosition.x, 1.46f - 1e-4f);
    EXPECT_LE(o->localPosition.x, 4.46f + 1e-4f);
    EXPECT_FLOAT_EQ(o->localPosition.y, 0.7f);
}

TEST(LightBeam, HueMovesRoundTheColourWheel) {
    struct Case {
        float hue, shift, expected;
    } cases[] = {{0.1f, -0.3f, 0.8f}, {0.5f, 0.2f, 0.7f}, {0.9f, 0.3f, 0.2f}};
    for (const Case& c : cases) {
        eng::Rgba from = eng::HSVToRGB(c.hue, 0.6f, 0.8f);
        eng::Rgba to = LightBeam::ShiftHue(from, c.shift, 0.25f);
        float h, s, v;
        eng::RGBToHSV(to, h, s, v);
        EXPECT_NEAR(h, c.expected, 1e-3f) << c.hue << " " << c.shift;
        EXPECT_NEAR(s, 0.6f, 1e-3f);
        EXPECT_NEAR(v, 0.8f, 1e-3f);
        EXPECT_FLOAT_EQ(to.a, 0.25f);
    }
}

TEST(SortingOrderHandler, LowerSpritesDrawInFront) {
    struct Case {
        float y;
        int expected;
    } cases[] = {{0, 5}, {0.5f, -3}, {-0.5f, 13}, {0.05f, 5}, {1.0f / 16, 4}};
    for (const Case& c : cases) EXPECT_EQ(SortingOrderHandler::OrderAt(5, c.y), c.expected) << c.y;

    eng::Engine e;
    eng::Object* o = e.CreateObject("Bush");
    auto* r = o->AddComponent<eng::SpriteRenderer>();
    r->sortingOrder = 5;
    o->AddComponent<SortingOrderHandler>();
    o->localPosition.y = 0.5f;
    e.Frame(1.f / 60);
    EXPECT_EQ(r->sortingOrder, -3);
    o->localPosition.y = -0.5f;
    e.Frame(1.f / 60);
    EXPECT_EQ(r->sortingOrder, 13);  // about the order it was given, not the last one
}

TEST(ResetSwitch, OnlyTheArcherRearmsTheContact) {
    eng::Engine e;
    e.layers.SetName(8, "Collider");
    e.layers.SetName(10, "Player");
    eng::Object* c = e.CreateObject("Ledge");
    auto* contact = c->AddComponent<Contact>();
    auto* sw = e.CreateObject("Switch")->AddComponent<ResetSwitch>();
    sw->reset = contact;
    struct Case {
        const char* layer;
        bool stillReached;
    } cases[] = {{"Player", false}, {"Collider", true}};
    for (const Case& k : cases) {
        eng::Object* other = e.CreateObject(k.layer);
        other->layer = e.layers.NameToLayer(k.layer);
        auto* box = other->AddComponent<eng::BoxCollider2D>();
        contact->reached = true;
        sw->OnTriggerEnter(box);
        EXPECT_EQ(contact->reached, k.stillReached) << k.layer;
    }
    sw->reset = nullptr;
    sw->OnTriggerEnter(nullptr);  // nothing to re-arm: nothing happens
}
