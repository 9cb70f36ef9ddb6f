#include <gtest/gtest.h>

#include "archer/StateToggler.h"
#include "archer/SurfaceContact.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"

using namespace Lyren;

namespace {

// A ledge with one decoration that appears once it is held and one that goes away, placed the
// other way round from what a toggle would make of them, so a toggle that runs early shows.
struct Toggler : ::testing::Test {
    eng::Engine e;
    eng::Object* bloom = nullptr;  // shown while reached
    eng::Object* bud = nullptr;    // hidden while reached
    SurfaceContact* ledge = nullptr;
    StateToggler* toggler = nullptr;

    Toggler() {
        eng::SetLogEcho(false);
        eng::Object* o = e.CreateObject("ledge");
        ledge = o->AddComponent<SurfaceContact>();
        bloom = e.CreateObject("bloom");
        bud = e.CreateObject("bud");
        bud->SetActive(false);
        toggler = o->AddComponent<StateToggler>();
        toggler->toggleOns = {bloom, nullptr};
        toggler->toggleOffs = {bud};
    }
    void Frame() { e.Frame(0.02f); }
};

TEST_F(Toggler, AnUnreachedContactLeavesTheObjectsAsPlaced) {
    EXPECT_EQ(toggler->fragment(), ledge) << "found through the contact's base type";
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(bloom->activeSelf());
    EXPECT_FALSE(bud->activeSelf());
}

TEST_F(Toggler, ReachedInTheFirstFrameSwitchesInThatFrameAndClearingSwitchesBack) {
    ledge->reached = true;
    Frame();
    EXPECT_TRUE(bloom->activeSelf());
    EXPECT_FALSE(bud->activeSelf());
    // Someone else switches a decoration while the ledge stays held: no second toggle undoes it.
    bud->SetActive(true);
    Frame();
    EXPECT_TRUE(bud->activeSelf());

    ledge->reached = false;
    Frame();
    EXPECT_FALSE(bloom->activeSelf());
    EXPECT_TRUE(bud->activeSelf());
    ledge->reached = true;
    Frame();
    EXPECT_TRUE(bloom->activeSelf());
    EXPECT_FALSE(bud->activeSelf());
}

}  // namespace
