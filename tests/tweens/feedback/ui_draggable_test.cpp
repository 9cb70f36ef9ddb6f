#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "tweens/feedback/UIDraggable.h"

using namespace Lyren;

namespace {

// A window 100 × 60 pixels (1.0 × 0.6 units) in the middle of a 180 × 320 view, dragged by its
// own picture; without a camera a pointer pixel is 0.01 units both ways.
struct Window : ::testing::Test {
    eng::Engine e;
    eng::Object* panel = nullptr;
    UIDraggable* drag = nullptr;

    Window() {
        eng::SetLogEcho(false);
        e.GetModule<eng::Renderer>();
        eng::Object* canvas = e.CreateObject("canvas");
        canvas->AddComponent<eng::Canvas>();
        panel = e.CreateObject("window", canvas);
        auto* rt = panel->AddComponent<eng::RectTransform>();
        rt->Place({0.5f, 0.5f}, {100, 60});
        panel->AddComponent<eng::UIImage>();
        drag = panel->AddComponent<UIDraggable>();
        drag->target = panel;
        drag->transform = rt;
        e.Frame(0.02f);
    }
    eng::Vec2 At() const { return {panel->localPosition.x, panel->localPosition.y}; }
};

TEST_F(Window, PointerMovementMovesThePanelUntilItsEdgeMeetsTheView) {
    struct Case {
        eng::Vec2 from, offset, want;
        bool lockX, lockY;
    };
    const Case cases[] = {
        {{0, 0}, {25, -30}, {0.25f, -0.3f}, false, false},
        {{0, 0}, {300, 0}, {0.4f, 0}, false, false},  // (1.8 − 1.0) / 2
        {{0, 0}, {-300, 0}, {-0.4f, 0}, false, false},
        {{0, 0}, {0, 500}, {0, 1.3f}, false, false},  // (3.2 − 0.6) / 2
        {{0, 0}, {20, 40}, {0.2f, 0}, false, true},
        {{0, 0}, {20, 40}, {0, 0.4f}, true, false},
        {{0, 2}, {0, 10}, {0, 1.3f}, false, true},  // locked, and still held in the view
        {{1, 0}, {0, 0}, {0.4f, 0}, true, true},
    };
    for (const Case& c : cases) {
        panel->localPosition = {c.from.x, c.from.y, 0.5f};
        drag->lockX = c.lockX;
        drag->lockY = c.lockY;
        drag->Move(c.offset);
        EXPECT_NEAR(At().x, c.want.x, 1e-5f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(At().y, c.want.y, 1e-5f) << c.offset.x << "," << c.offset.y;
        EXPECT_FLOAT_EQ(panel->localPosition.z, 0.5f);
    }
}

TEST_F(Window, APanelWiderThanTheViewStaysInTheMiddle) {
    drag->transform->sizeDelta = {200, 60};
    drag->Move({50, 0});
    EXPECT_FLOAT_EQ(At().x, 0);
}

TEST_F(Window, ARealDragOfThePanelFollowsThePointerFromTheStartOfTheDrag) {
    e.input.PointerDown({90, 160});
    e.Frame(0.02f);
    // The drag starts past the interface's threshold; its first movement counts too.
    e.input.PointerMove({100, 160});
    e.Frame(0.02f);
    EXPECT_NEAR(At().x, 0.1f, 1e-5f);
    e.input.PointerMove({110, 150});
    e.Frame(0.02f);
    EXPECT_NEAR(At().x, 0.2f, 1e-5f);
    EXPECT_NEAR(At().y, -0.1f, 1e-5f);
    e.input.PointerUp({110, 150});
    e.Frame(0.02f);
    EXPECT_NEAR(At().x, 0.2f, 1e-5f);
}

}  // namespace
