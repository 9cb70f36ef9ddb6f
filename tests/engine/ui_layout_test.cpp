#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UITree.h"

using namespace eng;

namespace {

struct UIScene {
    Engine e;
    Renderer& r = e.GetModule<Renderer>();
    Object* canvas;
    UIScene() {
        SetLogEcho(false);
        canvas = e.CreateObject("canvas");
        canvas->AddComponent<Canvas>();
    }
    RectTransform* Element(const char* name, Object* parent = nullptr) {
        return e.CreateObject(name, parent ? parent : canvas)->AddComponent<RectTransform>();
    }
    Rect2 RectOf(const Object* o) {
        for (const UINode& n : CollectAllNodes(e, {180, 320}))
            if (n.object == o) return n.pictureRect();
        ADD_FAILURE() << "no node for " << o->name;
        return {};
    }
};

}  // namespace

TEST(UIPlacement, AnchorsPinAndStretchInsideTheParent) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Rect2 want;  // picture pixels of a 180 × 320 picture
    };
    const Case cases[] = {
        {"top right corner, inset", {1, 1}, {1, 1}, {1, 1}, {-2, -2}, {20, 10}, {158, 308, 20, 10}},
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {30, 20}, {75, 150, 30, 20}},
        {"bottom bar stretched with margins",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 4},
         {-10, 30},
         {5, 4, 170, 30}},
        {"full screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 180, 320}},
    };
    for (const Case& c : cases) {
        UIScene s;
        RectTransform* rt = s.Element("panel");
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.position;
        rt->sizeDelta = c.size;
        EXPECT_EQ(s.RectOf(rt->object), c.want) << c.what;
    }
}

TEST(UIPlacement, ChildrenFollowTheirParentAndItsLocalMoveAndScale) {
    UIScene s;
    RectTransform* panel = s.Element("panel");
    panel->Place({0, 1}, {40, 20}, {10, -10});  // top left, 10 px in
    RectTransform* child = s.Element("child", panel->object);
    child->Place({1, 0}, {6, 4});  // the panel's bottom right corner
    EXPECT_EQ(s.RectOf(child->object), (Rect2{44, 290, 6, 4}));

    // Tweens and drags move elements by local position in world units (100 pixels each) and
    // scale them about their pivot; children come along.
    panel->object->localPosition = {0.05f, 0, 0};
    panel->object->localScale = {2, 2, 1};
    EXPECT_EQ(s.RectOf(panel->object), (Rect2{15, 270, 80, 40}));
    EXPECT_EQ(s.RectOf(child->object), (Rect2{83, 270, 12, 8}));

    // An object without a placement fills its parent, so grouping objects don't collapse.
    Object* group = s.e.CreateObject("group", s.canvas);
    RectTransform* inGroup = s.Element("inGroup", group);
    inGroup->Place({1, 1}, {10, 10});
    EXPECT_EQ(s.RectOf(inGroup->object), (Rect2{170, 310, 10, 10}));

    group->SetActive(false);
    for (const UINode& n : CollectAllNodes(s.e, {180, 320})) EXPECT_NE(n.object, inGroup->object);
}

TEST(UILayout, HorizontalGroupLinesChildrenUpWithSpacingAndPadding) {
    struct Case {
        const char* what;
        Alignment align;
        float firstX, y;  // picture position of the first child's bottom left
    };
    // The group is 100 × 30 at (10, 10); children are 10, 20 and 30 wide, 8 tall.
    const Case cases[] = {
        {"upper left", {HAlign::Left, VAlign::Upper}, 13, 10 + 30 - 4 - 8},
        {"middle centre",
         {HAlign::Center, VAlign::Middle},
         10 + 3 + (100 - 3 - 5 - 64) / 2.f,
         10 + 6 + (30 - 4 - 6 - 8) / 2.f},
        {"lower right", {HAlign::Right, VAlign::Lower}, 110 - 5 - 64, 10 + 6},
    };
    for (const Case& c : cases) {
        UIScene s;
        RectTransform* group = s.Element("row");
        group->Place({0, 0}, {100, 30}, {10, 10});
        auto* layout = group->object->AddComponent<HorizontalLayoutGroup>();
        layout->spacing = 2;
        layout->padding = {3, 5, 4, 6};
        layout->childAlignment = c.align;
        std::vector<RectTransform*> kids;
        for (float w : {10.f, 20.f, 30.f}) {
            kids.push_back(s.Element("kid", group->object));
            kids.back()->sizeDelta = {w, 8};
            kids.back()->pivot = {0.5f, 0.5f};
        }
        RectTransform* hidden = s.Element("hidden", group->object);
        hidden->sizeDelta = {50, 8};
        hidden->object->SetActive(false);
        // The hidden child takes no room.
        EXPECT_FLOAT_EQ(layout->preferredWidth(), 3 + 10 + 2 + 20 + 2 + 30 + 5) << c.what;
        float x = c.firstX;
        for (RectTransform* k : kids) {
            Rect2 r = s.RectOf(k->object);
            EXPECT_FLOAT_EQ(r.x, x) << c.what;
            EXPECT_FLOAT_EQ(r.y, c.y) << c.what;
            EXPECT_FLOAT_EQ(r.width, k->sizeDelta.x) << c.what;
            x += k->sizeDelta.x + 2;
        }
    }
}

TEST(UIGroups, CanvasGroupOpacityMultipliesDownTheTree) {
    UIScene s;
    s.r.Resize(4, 4);
    s.canvas->AddComponent<CanvasGroup>()->alpha = 0.5f;
    RectTransform* panel = s.Element("panel");
    panel->Stretch();
    panel->object->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* img = panel->object->AddComponent<UIImage>();
    img->color = {1, 1, 1, 1};
    s.e.Frame(0.02f);
    EXPECT_EQ(s.r.mainPicture().GetPicture(1, 1), (Pixel{64, 64, 64, 255}))
        << "a quarter of white over black";

    panel->object->GetComponent<CanvasGroup>()->alpha = 0;
    s.e.Frame(0.02f);
    EXPECT_EQ(s.r.mainPicture().GetPicture(1, 1), (Pixel{0, 0, 0, 255}));
}
