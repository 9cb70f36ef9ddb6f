/*
 * Drives a carousel inside a small real engine and checks where its strip stands, which events it
 * raises and which settings it accepts. Pointer and key input is queued on the engine and takes
 * effect when a frame is run, so the helpers pair each input with a frame, and a test reads the
 * strip only after that. A drag moves the strip, its release or an arrow key starts a snap, and
 * later frames carry the snap to its item. Positions are counted in items and are negative to the
 * right of item 0, while indices are positive. Two listeners record the events in order for the
 * tests to compare.
 */
#include "menus/carousel/Carousel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIImage.h"

using namespace Lyren;

namespace {

// A carousel filling the picture, driven through the interface's real drag events. Its items
// sit one `kInterval` apart on the strip; the snap is linear, so its progress is easy to read;
// an item is lifted by 1 × `kLift` at the centre and not at all one item away. Game time is
// stopped, as an open menu leaves it: the strip must move all the same. The carousel itself
// stands off the world origin, so the lift is measured from it and not from 0.
struct Strip {
    static constexpr float kInterval = 0.5f;  // 50 picture pixels at one pixel = 0.01 units
    static constexpr float kPxPerItem = 50;
    static constexpr float kLift = 0.04f;
    // Four frames make up one snap of 0.2 s, so a single frame is a quarter of the way.
    static constexpr float kFrame = 0.05f;
    static constexpr float kGrabX = 90, kY = 160;

    eng::Engine e;
    Carousel* c = nullptr;
    eng::Object* strip = nullptr;
    std::vector<eng::Object*> items;
    // Filled by listeners that capture `this`, so a Strip must stay where it was built and not be
    // copied or moved.
    std::vector<int> scrolled, snapped;
    float grabbedAt = 0;

    // The settings, items and listeners are all in place before the first frame, in which the
    // carousel takes up its starting position. With `firstFrame` false that frame is left to the
    // test, which can then call the carousel before it has run at all.
    explicit Strip(int count, int initIndex = 0, bool firstFrame = true) {
        eng::SetLogEcho(false);
        e.time.timeScale = 0;
        e.GetModule<eng::Renderer>();
        eng::Object* canvas = e.CreateObject("canvas");
        canvas->AddComponent<eng::Canvas>();
        eng::Object* area = e.CreateObject("carousel", canvas);
        area->localPosition = {0.3f, 0, 0};
        area->AddComponent<eng::UIImage>();
        strip = e.CreateObject("strip", area);
        // Height and depth are not zero, so that a drag which overwrote them instead of moving
        // only x would be seen.
        strip->localPosition = {0, 0.2f, 0.1f};
        c = area->AddComponent<Carousel>();
        c->bookendWrapper = strip;
        c->frameInterval = kInterval;
        // Full lift at distance 0, falling in a straight line to none at one interval. The
        // distance is in units and not in items: 0.125 units gives 1 - 0.125 / 0.5 = 0.75.
        c->selectedItemCurve = eng::Curve::Linear(0, 1, kInterval, 0);
        c->selectedItemOffset = kLift;
        c->initIndex = initIndex;
        for (int i = 0; i < count; ++i) items.push_back(Item(i));
        c->itemObjects = items;
        c->bookendRight = e.CreateObject("right end", strip);
        // Its x is for the carousel to set. The y and z given here differ from each other so that
        // a test can tell which of them is kept.
        c->bookendRight->localPosition = {0, 0.1f, 0.7f};
        c->ScrolledToIndex.AddListener(this, [this](int i) { scrolled.push_back(i); });
        c->SnappedToIndex.AddListener(this, [this](int i) { snapped.push_back(i); });
        if (!firstFrame) return;
        Frames(1);
        // Taking up the initial index may raise scroll events, which are dropped here. `snapped`
        // is not cleared, so a snap raised by the first frame would show up in the tests.
        scrolled.clear();
    }
    // Makes the object and places it on the strip, but does not hand it to the carousel; a test
    // that wants a further item passes the result to AddObject.
    eng::Object* Item(int i) {
        eng::Object* o = e.CreateObject("item " + std::to_string(i), strip);
        o->localPosition = {float(i) * kInterval, 0, 0.3f};
        return o;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Frame(kFrame);
    }
    void Settle() { Frames(6); }  // longer than a snap
    // Press and move just far enough for the interface to call it a drag, which begins there.
    void Grab() {
        e.input.PointerDown({kGrabX, kY});
        Frames(1);
        // These five pixels only start the drag and do not move the strip, so later distances are
        // measured from here and not from the press.
        grabbedAt = kGrabX + 5;
        e.input.PointerMove({grabbedAt, kY});
        Frames(1);
    }
    // The distance counts from where the drag began and not from the last call: DragBy(-0.4f)
    // followed by DragBy(-0.6f) leaves the strip at -0.6, not at -1.
    void DragBy(float items) {
        e.input.PointerMove({grabbedAt + items * kPxPerItem, kY});
        Frames(1);
    }
    // Let go after a last movement of `movementPx`.
    void Release(float movementPx = 0) {
        // The movement arrives together with the release, so it only tells a flick from a plain
        // release. The strip snaps from where it was last held.
        e.input.PointerUp(e.input.pointerPosition() + eng::Vec2(movementPx, 0));
        Frames(1);
    }
    void Key(eng::Key k) {
        e.input.KeyDown(k);
        Frames(1);
        // The key goes up only after a frame has seen it down. The release itself is taken in by
        // the next frame, so the same key can be pressed again.
        e.input.KeyUp(k);
    }
    // The position the strip shows, in items.
    float Shown() const { return (strip->localPosition.x - c->initPos.x) / kInterval; }
};

}  // namespace

// Past either end the expected figures follow x - x² up to half an item and then stay at a
// quarter: 0.3 gives 0.3 - 0.09 = 0.21, and 1.2 gives 0.25. Without a flick the nearest item wins,
// and an exact half goes to the even one. A flick goes to the next item in its direction, even
// when the other is nearer, but never beyond the ends.
TEST(CarouselDrag, PositionsResistedEndsAndSnaps) {
    struct Case {
        const char* what;
        int count, from;
        float dragItems, releaseMovementPx;
        float shown;  // while held
        int snapsTo;
    };
    const Case cases[] = {
        {"1.2 past item 0 gives way a quarter", 5, 0, 1.2f, 0, 0.25f, 0},
        {"0.3 past item 0 gives way 0.21", 5, 0, 0.3f, 0, 0.21f, 0},
        {"a flick past item 0 still comes back to it", 5, 0, 0.3f, 10, 0.21f, 0},
        {"released at -1.4: the nearer item", 5, 0, -1.4f, 0, -1.4f, 1},
        {"released at -1.4 with a leftward flick: the next", 5, 0, -1.4f, -10, -1.4f, 2},
        {"released at -1.6 with a rightward flick: back one", 5, 0, -1.6f, 10, -1.6f, 1},
        {"a last movement of 4 pixels is no flick", 5, 0, -1.4f, -4, -1.4f, 1},
        {"-0.5 goes to the even item, 0", 5, 0, -0.5f, 0, -0.5f, 0},
        {"-2.5 goes to the even item, 2", 5, 0, -2.5f, 0, -2.5f, 2},
        {"0.3 past the last item gives way 0.21 and comes back", 5, 4, -0.3f, 0, -4.21f, 4},
        {"far past the last, flicked on: still the last", 5, 4, -2, -10, -4.25f, 4},
        {"dragged right from item 3", 5, 3, 1.3f, 0, -1.7f, 2},
        {"a single item is both ends", 1, 0, -0.3f, 0, -0.21f, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Strip s(k.count, k.from);
        s.Grab();
        EXPECT_NEAR(s.Shown(), -float(k.from), 1e-5f) << "a drag begins where the strip is";
        s.DragBy(k.dragItems);
        EXPECT_NEAR(s.Shown(), k.shown, 1e-4f);
        EXPECT_NEAR(s.c->dragVal, k.shown, 1e-4f);
        // Both flags are strict, so a strip standing exactly on its first or last item counts as
        // inside. With five items the last one shows at 1 - 5 = -4, and only a value below that is
        // past the end.
        EXPECT_EQ(s.c->draggedBelowZero(), k.shown > 0);
        EXPECT_EQ(s.c->draggedAboveCount(), k.shown < 1 - k.count);
        EXPECT_FLOAT_EQ(s.strip->localPosition.y, 0.2f);
        EXPECT_FLOAT_EQ(s.strip->localPosition.z, 0.1f);

        s.Release(k.releaseMovementPx);
        EXPECT_FALSE(s.c->dragging);
        s.Frames(2);  // 0.1 s of the 0.2 s snap, on the real clock
        // The frame run by Release starts the snap without advancing it, so two more frames are
        // half of it. The strip is then midway between where it was let go and its target: from
        // -1.4 to item 1 that is (-1.4 - 1) / 2 = -1.2.
        EXPECT_NEAR(s.Shown(), (k.shown - float(k.snapsTo)) / 2, 1e-4f);
        EXPECT_TRUE(s.snapped.empty());
        s.Settle();
        EXPECT_FLOAT_EQ(s.Shown(), -float(k.snapsTo));
        EXPECT_FLOAT_EQ(s.c->index, float(k.snapsTo));
        // Exactly one event for the whole drag; the check above made sure it was not raised while
        // the snap was still running.
        EXPECT_EQ(s.snapped, std::vector<int>{k.snapsTo});
        EXPECT_EQ(s.c->currentItem(), s.items[size_t(k.snapsTo)]);
    }
}

TEST(CarouselDrag, PixelsAreConvertedByTheMainCamerasPicture) {
    // Twice as many pixels across: a pixel covers half the distance.
    Strip s(5);
    s.e.GetModule<eng::Renderer>().Resize(360, 640);
    eng::Object* cam = s.e.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    // The width of the tagged camera sets the scale. The drag of 100 pixels below is now 0.5
    // units, which is one item and not two.
    cam->AddComponent<eng::Camera>()->pixelWidth = 360;
    s.Grab();
    s.DragBy(-2);
    EXPECT_NEAR(s.Shown(), -1, 1e-4f);
    s.Release(-8);  // 0.04 units: no flick at this scale
    s.Settle();
    EXPECT_EQ(s.snapped, std::vector<int>{1});
}

TEST(CarouselDrag, GrabbedWhileComingBackFromPastItemZeroItStaysOnThatSide) {
    Strip s(5);
    s.Grab();
    s.DragBy(0.3f);  // shows 0.21
    s.Release();
    // Grab is not used here, because the position has to be read between the press and the move.
    // One frame is only a quarter of the snap, so the strip cannot have reached item 0 yet.
    s.e.input.PointerDown({Strip::kGrabX, Strip::kY});
    s.Frames(1);
    float before = s.Shown();
    ASSERT_GT(before, 0) << "still on its way back";
    s.e.input.PointerMove({Strip::kGrabX + 5, Strip::kY});
    s.Frames(1);
    ASSERT_TRUE(s.c->dragging);
    EXPECT_GT(s.Shown(), 0) << "not thrown to the mirror position left of item 0";
    // The snap may have carried the strip a little further towards item 0, but starting the drag
    // must not push it outwards again.
    EXPECT_LE(s.Shown(), before);
}

TEST(CarouselEvents, ScrolledToIndexOnEveryChangeSnappedToIndexOncePerSnap) {
    Strip s(5);
    eng::LogCapture log;
    s.Grab();
    // The index follows the nearest item, so the event comes when the strip passes a half: -0.4
    // still belongs to item 0, -0.6 to item 1.
    s.DragBy(-0.4f);
    EXPECT_TRUE(s.scrolled.empty());
    s.DragBy(-0.6f);
    EXPECT_EQ(s.scrolled, std::vector<int>{1});
    EXPECT_TRUE(log.Contains("Scrolling to index 1"));
    s.DragBy(-0.7f);
    s.Frames(3);  // held still
    EXPECT_EQ(s.scrolled, std::vector<int>{1}) << "raised once, not every frame";
    s.DragBy(-0.4f);
    EXPECT_EQ(s.scrolled, (std::vector<int>{1, 0}));
    // From -0.4 to -1.6 within one frame: item 1 is never the nearest at the end of a frame, so it
    // raises nothing. Listeners cannot count on seeing each index in between.
    s.DragBy(-1.6f);
    EXPECT_EQ(s.scrolled, (std::vector<int>{1, 0, 2}));

    s.Release();
    EXPECT_TRUE(s.snapped.empty());
    s.Settle();
    EXPECT_EQ(s.snapped, std::vector<int>{2});
    EXPECT_TRUE(log.Contains("snapping to index! 2"));
    s.Settle();
    EXPECT_EQ(s.snapped, std::vector<int>{2}) << "a strip at rest raises nothing";
}

TEST(CarouselKeys, ArrowsStepOneItemAndStayOnTheStrip) {
    using K = eng::Key;
    // The expected snaps include those that go nowhere: an arrow pressed at an end still raises
    // SnappedToIndex with the item the strip is already on.
    struct Case {
        const char* what;
        int count, from;
        std::vector<K> keys;  // one a frame
        std::vector<int> snapped;
    };
    const Case cases[] = {
        {"right: the next item", 5, 0, {K::Right}, {1}},
        {"left: the one before", 5, 2, {K::Left}, {1}},
        {"a press mid-snap first finishes it at its target", 5, 0, {K::Right, K::Right}, {1, 2}},
        {"back and forth", 5, 1, {K::Right, K::Left}, {2, 1}},
        {"left at item 0 stays on item 0", 5, 0, {K::Left}, {0}},
        {"right at the last item stays on it", 3, 2, {K::Right}, {2}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Strip s(k.count, k.from);
        // There is no Settle between the keys, so the second press lands in the middle of the
        // first snap. That snap must still report its target, and the next step counts from there:
        // 0, then 1, then 2.
        for (K key : k.keys) s.Key(key);
        s.Settle();
        int last = k.snapped.back();
        EXPECT_EQ(s.snapped, k.snapped);
        EXPECT_FLOAT_EQ(s.c->index, float(last));
        EXPECT_FLOAT_EQ(s.Shown(), -float(last));
        EXPECT_EQ(s.c->currentItem(), s.items[size_t(last)]);
    }
}

TEST(CarouselLift, TheItemNearestTheCentreRisesAlongTheCurve) {
    Strip s(4, 1);
    EXPECT_FLOAT_EQ(s.items[1]->localPosition.y, Strip::kLift);
    EXPECT_FLOAT_EQ(s.items[0]->localPosition.y, 0);
    EXPECT_FLOAT_EQ(s.items[2]->localPosition.y, 0);

    // At -1.25 item 1 is an eighth of a unit from the centre and item 2 three eighths.
    s.Grab();
    s.DragBy(-0.25f);
    // Item 1 is 0.125 units off, giving 1 - 0.125 / 0.5 = 0.75 of the lift; item 2 is 0.375 off
    // and gets 0.25. The two share one full lift between them, and anything an interval or more
    // away gets none.
    EXPECT_NEAR(s.items[1]->localPosition.y, 0.75f * Strip::kLift, 1e-5f);
    EXPECT_NEAR(s.items[2]->localPosition.y, 0.25f * Strip::kLift, 1e-5f);
    EXPECT_FLOAT_EQ(s.items[0]->localPosition.y, 0);
    EXPECT_FLOAT_EQ(s.items[3]->localPosition.y, 0);
    EXPECT_FLOAT_EQ(s.items[2]->localPosition.x, 2 * Strip::kInterval) << "only y is the lift's";
    EXPECT_FLOAT_EQ(s.items[2]->localPosition.z, 0.3f);
}

TEST(CarouselGoToIndex, SnapsThereRaisingEachIndexPassed) {
    Strip s(5);
    // The snap is spread over several frames, moving about 0.75 items in each, so every index on
    // the way becomes the nearest one in turn and is raised.
    s.c->GoToIndex(3);
    s.Settle();
    EXPECT_EQ(s.scrolled, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s.snapped, std::vector<int>{3});
    EXPECT_FLOAT_EQ(s.Shown(), -3);
    EXPECT_EQ(s.c->currentItem(), s.items[3]);

    // One interrupting another: the first is finished at its target at once.
    s.Key(eng::Key::Left);
    s.c->GoToIndex(0);
    // No frame has run since the call, so GoToIndex itself finished the arrow's snap and raised
    // its event before starting its own.
    EXPECT_EQ(s.snapped, (std::vector<int>{3, 2}));
    s.Settle();
    EXPECT_EQ(s.snapped, (std::vector<int>{3, 2, 0}));
    EXPECT_FLOAT_EQ(s.Shown(), 0);
}

TEST(CarouselGoToIndex, CalledBeforeTheFirstFrameItStands) {
    Strip s(5, 1, /*firstFrame=*/false);
    // The call must win over the initial index of 1, which the first frame would otherwise apply
    // on top of it.
    s.c->GoToIndex(3);
    s.Settle();
    EXPECT_EQ(s.snapped, std::vector<int>{3});
    EXPECT_FLOAT_EQ(s.c->index, 3);
    EXPECT_FLOAT_EQ(s.Shown(), -3);
    // Shown subtracts the rest position and would hide a wrong one, so the raw x is checked too.
    EXPECT_FLOAT_EQ(s.strip->localPosition.x, -3 * Strip::kInterval)
        << "the rest position was taken before the strip moved";
}

TEST(CarouselItems, AddingAndRemovingGoesBackToTheFirstItemAndKeepsTheEndPiece) {
    Strip s(5, 2);
    // The end piece stands half an item beyond the last: for five items 4 + 0.5 = 4.5 intervals.
    // Its height is kept, but its depth is set to 0.
    EXPECT_FLOAT_EQ(s.c->bookendRight->localPosition.x, 4.5f * Strip::kInterval);
    EXPECT_FLOAT_EQ(s.c->bookendRight->localPosition.y, 0.1f);
    EXPECT_FLOAT_EQ(s.c->bookendRight->localPosition.z, 0);

    s.c->AddObject(s.items[1]);
    s.Settle();
    EXPECT_EQ(s.c->itemObjects, s.items) << "already on the strip: nothing changes";
    EXPECT_TRUE(s.snapped.empty());
    EXPECT_FLOAT_EQ(s.Shown(), -2);

    eng::Object* extra = s.Item(5);
    s.c->AddObject(extra);
    s.Settle();
    ASSERT_EQ(s.c->itemObjects.size(), 6u);
    EXPECT_EQ(s.c->itemObjects.back(), extra);
    // A changed list sends the strip back to item 0 by an ordinary snap, so listeners hear of it
    // through SnappedToIndex.
    EXPECT_EQ(s.snapped, std::vector<int>{0});
    EXPECT_FLOAT_EQ(s.c->bookendRight->localPosition.x, 5.5f * Strip::kInterval);

    // Moves away from item 0 first, so that the return caused by the removal can be seen in the
    // events.
    s.c->GoToIndex(4);
    s.Settle();
    // Takes a position in the list, not an object. The later items move up by one, and the end
    // piece comes in by one interval.
    s.c->RemoveObject(2);
    s.Settle();
    EXPECT_EQ(s.c->itemObjects,
              (std::vector<eng::Object*>{s.items[0], s.items[1], s.items[3], s.items[4], extra}));
    EXPECT_EQ(s.snapped, (std::vector<int>{0, 4, 0}));
    EXPECT_FLOAT_EQ(s.c->bookendRight->localPosition.x, 4.5f * Strip::kInterval);

    // Five items are left, so 5 is the first position past the end. Both refused calls must leave
    // the list as it was.
    EXPECT_THROW(s.c->RemoveObject(5), std::out_of_range);
    EXPECT_THROW(s.c->RemoveObject(-1), std::out_of_range);
    EXPECT_EQ(s.c->itemObjects.size(), 5u);
}

// Asking for the current item throws, but dragging and releasing must not: with nothing to land
// on, the strip still snaps to index 0 and raises the event. A listener must therefore not take a
// snapped index as proof that an item is there.
TEST(CarouselItems, AnEmptyStripHasNoCurrentItem) {
    Strip s(0);
    EXPECT_THROW(s.c->currentItem(), std::out_of_range);
    s.Grab();
    s.DragBy(-1);
    s.Release();
    s.Settle();
    EXPECT_EQ(s.snapped, std::vector<int>{0});
}

TEST(CarouselSettings, TheShippedLayoutSnapsOntoItsItems) {
    Strip s(3);
    eng::LogCapture log;
    ASSERT_TRUE(s.c->LoadSettings());
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    EXPECT_GT(s.c->frameInterval, 0);
    EXPECT_FLOAT_EQ(s.c->curve.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(s.c->curve.Evaluate(1), 1) << "or the strip would come to rest off an item";
    // A distance far beyond the curve's last key stands for an item well off to the side.
    EXPECT_GT(s.c->selectedItemCurve.Evaluate(0), s.c->selectedItemCurve.Evaluate(1e6f))
        << "the centre item is the one lifted";
}

TEST(CarouselSettings, AMalformedLayoutIsReportedAndChangesNothing) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("lyren-carousel-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    eng::Paths::SetAssetsDirOverride(dir.string());
    // The valid part shared by several files below, so that each of those fails for its one fault
    // and not for missing curves.
    const char* curves = R"("curve": [[0, 0], [1, 1]], "selectedItemCurve": [[0, 1], [1, 0]])";
    const std::pair<std::string, std::string> files[] = {
        {"missing.json", ""},
        {"text.json", "wide and springy"},
        {"no_interval.json", std::string("{") + curves + "}"},
        {"zero_interval.json", std::string(R"({"frameInterval": 0, )") + curves + "}"},
        {"no_lift.json", R"({"frameInterval": 0.6, "curve": [[0, 0], [1, 1]]})"},
        {"backwards.json",
         R"({"frameInterval": 0.6, "curve": [[1, 0], [0, 1]], "selectedItemCurve": [[0, 1]]})"},
        {"offset.json",
         std::string(R"({"frameInterval": 0.6, "selectedItemOffset": "high", )") + curves + "}"},
        {"index.json", std::string(R"({"frameInterval": 0.6, "initIndex": -1, )") + curves + "}"},
    };
    // One carousel takes all the files in turn, so a setting changed by any refused file would
    // also show in the checks after it.
    Strip s(3);
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        if (!text.empty()) std::ofstream(dir / name) << text;
        eng::LogCapture log;
        EXPECT_FALSE(s.c->LoadSettings(name));
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(name));
        EXPECT_FLOAT_EQ(s.c->frameInterval, Strip::kInterval);
        EXPECT_FLOAT_EQ(s.c->selectedItemOffset, Strip::kLift);
        EXPECT_EQ(s.c->initIndex, 0);
        // At 0.25 units the test's own curve gives 0.5, while the one in the files, which falls
        // over a whole unit, would give 0.75. A curve taken over from a refused file is therefore
        // noticed.
        EXPECT_FLOAT_EQ(s.c->selectedItemCurve.Evaluate(Strip::kInterval / 2), 0.5f);
        EXPECT_FLOAT_EQ(s.c->curve.Evaluate(0.5f), 0.5f);
    }
    eng::Paths::SetAssetsDirOverride("");
    fs::remove_all(dir);
}
