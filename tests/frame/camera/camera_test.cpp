#include "engine/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "frame/camera/GameCamera.h"

using namespace Lyren;

TEST(GameCameraTest, EdgesAreNeitherAboveNorBelowAndShakesStayVertical) {
    eng::Engine e;
    eng::Object* o = e.CreateObject("cam");
    o->tag = "MainCamera";
    o->AddComponent<eng::Camera>();
    auto* gc = o->AddComponent<GameCamera>();
    e.Frame(0.02f);
    EXPECT_FALSE(gc->IsAbove({0, 1.6f}));
    EXPECT_FALSE(gc->IsBelow({0, -1.6f}));
    EXPECT_TRUE(gc->IsAbove({0, 1.61f}));
    EXPECT_TRUE(gc->IsBelow({0, -1.61f}));
    gc->Shake(5);
    bool moved = false;
    for (int i = 0; i < 10; ++i) {
        e.Frame(0.016f);
        EXPECT_EQ(o->position().x, 0);
        EXPECT_LE(std::fabs(o->position().y), 0.05f + 1e-6f);
        moved |= o->position().y != 0;
    }
    EXPECT_TRUE(moved);
    e.Frame(0.1f);
    EXPECT_EQ(o->position().y, 0) << "the view rests again after the 0.1 s shake";
}
