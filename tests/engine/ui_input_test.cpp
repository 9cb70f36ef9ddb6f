#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIModule.h"

using namespace eng;

namespace {

struct Recorder : Component {
    std::vector<std::string>* log;
    std::string id;
    Recorder(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i)) {}
    void Note(const char* what) { log->push_back(id + ":" + what); }
    void OnPointerDown(const PointerData&) override { Note("collider down"); }
    void OnUIPointerDown(const PointerData&) override { Note("down"); }
    void OnUIPointerUp(const PointerData&) override { Note("up"); }
    void OnUIPointerClick(const PointerData&) override { Note("click"); }
    void OnBeginDrag(const PointerData&) override { Note("begin"); }
    void OnDrag(const PointerData&) override { Note("drag"); }
    void OnEndDrag(const PointerData&) override { Note("end"); }
};

// Stands in for the physics module: every press that reaches it hits one collider object.
struct FakePicker : EngineModule {
    using EngineModule::EngineModule;
    Object* target = nullptr;
    int Order() const override { return 0; }
    Object* PickAt(Vec2) override { return target; }
};

struct UIScene {
    Engine e;
    Object* canvas;
    std::vector<std::string> log;
    UIScene() {
        SetLogEcho(false);
        e.GetModule<Renderer>();
        canvas = e.CreateObject("canvas");
        canvas->AddComponent<Canvas>();
    }
    // A 20 × 20 button with its lower left corner at `at`.
    Button* AddButton(Vec2 at, Object* parent = nullptr, const char* name = "button") {
        Object* o = e.CreateObject(name, parent ? parent : canvas);
        o->AddComponent<RectTransform>()->Place({0, 0}, {20, 20}, at);
        o->AddComponent<UIImage>();
        return o->AddComponent<Button>();
    }
    void Press(Vec2 p) {
        e.input.PointerDown(p);
        e.Frame(0.02f);
    }
    void Move(Vec2 p) {
        e.input.PointerMove(p);
        e.Frame(0.02f);
    }
    void Release(Vec2 p) {
        e.input.PointerUp(p);
        e.Frame(0.02f);
    }
};

}  // namespace

TEST(UIButton, ClicksOnlyWhenPressAndReleaseAreOnIt) {
    struct Case {
        const char* what;
        Vec2 press, held, release;
        bool interactable, groupInteractable;
        int clicks;
    };
    const Vec2 in{30, 30}, in2{31, 31}, out{100, 100};
    const Case cases[] = {
        {"press and release inside", in, in, in, true, true, 1},
        {"a tiny wobble is still a tap", in, in2, in2, true, true, 1},
        {"released outside", in, in, out, true, true, 0},
        {"pressed outside, released inside", out, out, in, true, true, 0},
        {"dragged out and back: a drag, not a click", in, out, in, true, true, 0},
        {"button not interactable", in, in, in, false, true, 0},
        {"group above not interactable", in, in, in, true, false, 0},
    };
    for (const Case& c : cases) {
        UIScene s;
        Button* b = s.AddButton({20, 20});
        b->interactable = c.interactable;
        s.canvas->AddComponent<CanvasGroup>()->interactable = c.groupInteractable;
        int clicks = 0;
        b->onClick.AddListener(&clicks, [&] { ++clicks; });
        s.Press(c.press);
        s.Move(c.held);
        s.Release(c.release);
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
}

TEST(UIButton, PressedTintWhileHeldOverIt) {
    UIScene s;
    Button* b = s.AddButton({20, 20});
    s.Press({30, 30});
    EXPECT_EQ(b->state(), Button::State::Pressed);
    EXPECT_EQ(b->graphic()->stateTint, b->pressedColor);
    s.Release({30, 30});
    EXPECT_EQ(b->state(), Button::State::Highlighted) << "the mouse still hovers it";
    b->interactable = false;
    s.e.Frame(0.02f);
    EXPECT_EQ(b->graphic()->stateTint, b->disabledColor);
}

TEST(UIPointer, TheInterfaceTakesAPressBeforeColliders) {
    struct Case {
        const char* what;
        Vec2 press;
        bool blocksRaycasts;
        bool colliderGetsIt;
    };
    const Case cases[] = {
        {"press on a button", {30, 30}, true, false},
        {"press beside it", {100, 100}, true, true},
        {"press on a button in a group that lets presses through", {30, 30}, false, true},
    };
    for (const Case& c : cases) {
        UIScene s;
        Object* world = s.e.CreateObject("collider");
        world->AddComponent<Recorder>(&s.log, "world");
        s.e.GetModule<FakePicker>().target = world;
        Button* b = s.AddButton({20, 20});
        b->object->AddComponent<CanvasGroup>()->blocksRaycasts = c.blocksRaycasts;
        s.Press(c.press);
        s.Release(c.press);
        bool got = std::count(s.log.begin(), s.log.end(), "world:collider down") == 1;
        EXPECT_EQ(got, c.colliderGetsIt) << c.what;
    }
}

TEST(UIPointer, TopMostElementWinsAcrossSiblingsAndCanvases) {
    UIScene s;
    Button* under = s.AddButton({20, 20}, nullptr, "under");
    Button* over = s.AddButton({25, 25}, nullptr, "over");  // later sibling: drawn on top
    Object* front = s.e.CreateObject("front canvas");
    front->AddComponent<Canvas>()->sortingOrder = 5;
    Button* top = s.AddButton({40, 40}, front, "top");
    Object* back = s.e.CreateObject("back canvas");  // created last but sorted below
    back->AddComponent<Canvas>()->sortingOrder = -5;
    s.AddButton({40, 40}, back, "back");

    UIModule& ui = s.e.GetModule<UIModule>();
    EXPECT_EQ(ui.RaycastAt({22, 22}), under->object);
    EXPECT_EQ(ui.RaycastAt({30, 30}), over->object);
    EXPECT_EQ(ui.RaycastAt({50, 50}), top->object);
    EXPECT_EQ(ui.RaycastAt({150, 150}), nullptr);
    over->object->SetActive(false);
    EXPECT_EQ(ui.RaycastAt({30, 30}), under->object);
}

TEST(UIPointer, EventsGoUpToTheButtonAndDragsUpToTheStrip) {
    UIScene s;
    Object* strip = s.e.CreateObject("strip", s.canvas);
    strip->AddComponent<Recorder>(&s.log, "strip");
    Button* item = s.AddButton({20, 20}, strip, "item");
    item->object->AddComponent<Recorder>(&s.log, "item");
    Object* icon = s.e.CreateObject("icon", item->object);
    icon->AddComponent<UIImage>();
    icon->AddComponent<Recorder>(&s.log, "icon");
    int clicks = 0;
    item->onClick.AddListener(&clicks, [&] { ++clicks; });

    // A tap on the icon clicks the button it sits on; the strip above the button hears nothing.
    s.Press({30, 30});
    s.Release({30, 30});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(s.log, (std::vector<std::string>{"icon:down", "item:down", "icon:up", "item:up",
                                               "icon:click", "item:click"}));

    // A drag that starts on the item moves the strip and ends the press without a click.
    s.log.clear();
    s.Press({30, 30});
    s.Move({36, 30});
    s.Move({36, 30});  // no movement: no drag event
    s.Move({50, 30});
    s.Release({50, 30});
    EXPECT_EQ(clicks, 1);
    std::vector<std::string> want{"icon:down",  "item:down",  "icon:up",     "item:up",
                                  "icon:begin", "item:begin", "strip:begin", "icon:drag",
                                  "item:drag",  "strip:drag", "icon:drag",   "item:drag",
                                  "strip:drag", "icon:end",   "item:end",    "strip:end"};
    EXPECT_EQ(s.log, want);
}

TEST(UIPointer, DestroyingThePressedElementMidPressIsSafe) {
    UIScene s;
    Button* b = s.AddButton({20, 20});
    int clicks = 0;
    b->onClick.AddListener(&clicks, [&] { ++clicks; });
    s.Press({30, 30});
    s.e.DestroyImmediate(b->object);
    s.Move({50, 50});
    s.Release({50, 50});
    EXPECT_EQ(clicks, 0);
}
