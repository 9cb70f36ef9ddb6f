// The world selection's strip and cards, driven through the interface's real drag events over a
// small library of made-up worlds.
#include <gtest/gtest.h>

#include <filesystem>

#include "creatures/MenuDeer.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "frame/hub/GameSystem.h"
#include "menus/WindowFrame.h"
#include "menus/WorldMenu.h"
#include "tweens/feedback/ButtonFeedback.h"
#include "world/records/DataLibrary.h"

using namespace Lyren;

namespace {

// The screens are left empty, since only their number matters here: it decides how many creatures
// a world holds. The world's own id is not set; the guid is in the wrapper around it.
ScriptableWorld MadeUpWorld(const std::string& guid, int screens) {
    auto w = std::make_shared<World>();
    w->name = "World " + guid;
    w->screens.resize(size_t(screens));
    return {guid, w, 0};
}

// The menu takes its spacing from the sprite's width, at 0.01 units a pixel: 50 pixels put the
// cards 0.5 apart, and 60 put the foreground pieces 0.6 apart.
eng::SpritePtr Wide(int px) {
    return eng::Sprite::FromTexture(eng::Texture::Create(px, 4));
}

// Three worlds of 8, 12 and 10 screens as cards 50 pixels apart, and the end page: four places.
// The foreground pieces are 60 pixels apart. Game time is stopped as a menu leaves it.
struct Selection : ::testing::Test {
    static constexpr float kPxPerItem = 50, kInterval = 0.5f, kForeground = 0.6f;
    static constexpr float kGrabX = 90, kY = 160, kFrame = 0.05f;

    eng::Engine e;
    DataLibrary lib;
    GameSystem* hub = nullptr;
    WorldMenu* menu = nullptr;
    std::string dir;
    float grabbedAt = 0;

    void SetUp() override {
        eng::SetLogEcho(false);
        dir = testing::TempDir() + "/worlds-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A directory for each test, emptied first, so that no save left by another test or an
        // earlier run can unlock a card.
        std::filesystem::remove_all(dir);
        eng::Paths::SetDataDirOverride(dir);
        e.time.timeScale = 0;
        e.GetModule<eng::Renderer>();
        lib.worlds = {MadeUpWorld("a", 8), MadeUpWorld("b", 12), MadeUpWorld("c", 10)};
        eng::Object* hubObject = e.CreateObject("GameSystem");
        hubObject->SetActive(false);
        hub = hubObject->AddComponent<GameSystem>();
        hub->library = &lib;
        hub->gameScene.scenePath = "Game";
        // The menu and its cards find the hub through this static pointer, so it has to be set
        // before Open.
        GameSystem::system = hub;
    }
    void TearDown() override {
        // Both pointers are static and lead into this fixture's engine, so they would dangle in
        // the next test.
        GameSystem::system = nullptr;
        GameSystem::currentWorld = nullptr;
        eng::Paths::SetDataDirOverride("");
    }

    // The menu as the scene builds it, its cards with the labels and doors the card reads.
    void Open() {
        eng::Object* canvas = e.CreateObject("canvas");
        canvas->AddComponent<eng::Canvas>();
        eng::Object* area = e.CreateObject("strip", canvas);
        area->AddComponent<eng::UIImage>();
        menu = area->AddComponent<WorldMenu>();
        menu->windowSprite = Wide(50);
        menu->foregroundSprite = Wide(60);
        menu->windowWrapper = e.CreateObject("cards", area);
        menu->foregroundWrapper = e.CreateObject("foreground", area);
        menu->endPage = e.CreateObject("end page", menu->windowWrapper);
        menu->rightWall = e.CreateObject("right wall", menu->windowWrapper);
        menu->deerSavedText = e.CreateObject("saved", canvas)->AddComponent<eng::TextLabel>();
        // The menu calls this once for each card it makes, and the card reads its labels, doors
        // and feedback through these fields, so each one must be filled in before the card is
        // returned.
        menu->framePrefab = [](eng::Engine& en, eng::Object* parent) {
            eng::Object* o = en.CreateObject("card", parent);
            auto* f = o->AddComponent<WindowFrame>();
            f->title = en.CreateObject("title", o)->AddComponent<eng::TextLabel>();
            f->bodyLeft = en.CreateObject("left", o)->AddComponent<eng::TextLabel>();
            f->bodyRight = en.CreateObject("right", o)->AddComponent<eng::TextLabel>();
            f->doors = en.CreateObject("doors", o);
            f->doorText = f->doors->AddComponent<WorldDoorText>();
            f->doorText->dark = en.CreateObject("dark", f->doors)->AddComponent<eng::TextLabel>();
            f->doorText->light = en.CreateObject("light", f->doors)->AddComponent<eng::TextLabel>();
            f->doorText->actual = en.CreateObject("face", f->doors)->AddComponent<eng::TextLabel>();
            f->feedback = o->AddComponent<ButtonFeedback>();
            return o;
        };
        menu->foregroundPrefab = [](eng::Engine& en, eng::Object* parent) {
            return en.CreateObject("piece", parent);
        };
        menu->deerPrefab = [](eng::Engine& en, eng::Object* parent) {
            eng::Object* o = en.CreateObject("creature", parent);
            o->AddComponent<MenuDeer>()->renderer = o->AddComponent<eng::UIImage>();
            return o;
        };
        Frames(1);
    }
    // Cards only: the end page has a place on the strip but no frame, and `at` throws for an index
    // beyond the last world.
    WindowFrame& Card(int i) { return *menu->frames().at(size_t(i)); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Frame(kFrame);
    }
    void Settle() { Frames(6); }
    void Grab() {
        e.input.PointerDown({kGrabX, kY});
        Frames(1);
        // The first five pixels only start the drag, so distances are counted from here on.
        grabbedAt = kGrabX + 5;
        e.input.PointerMove({grabbedAt, kY});
        Frames(1);
    }
    // Counted from where the drag began, so a second call replaces the first distance and does not
    // add to it.
    void DragBy(float items) {
        e.input.PointerMove({grabbedAt + items * kPxPerItem, kY});
        Frames(1);
    }
    void Release(float movementPx = 0) {
        e.input.PointerUp(e.input.pointerPosition() + eng::Vec2(movementPx, 0));
        Frames(1);
    }
    void Key(eng::Key k) {
        e.input.KeyDown(k);
        Frames(1);
        e.input.KeyUp(k);
    }
    // The wrapper rests at 0, so nothing is subtracted: the second card is centred at -1 and the
    // end page at -3.
    float Shown() const { return menu->windowWrapper->localPosition.x / kInterval; }
};

}  // namespace

TEST_F(Selection, TheStripIsDraggedResistedAndSnappedWithTheEndPageAsItsLastPlace) {
    Open();
    ASSERT_EQ(menu->listObjects().size(), 4u) << "three cards and the end page";
    // The end page takes the place after the three cards, and the wall stands half a place beyond
    // it.
    EXPECT_FLOAT_EQ(menu->endPage->localPosition.x, 3 * kInterval);
    EXPECT_FLOAT_EQ(menu->rightWall->localPosition.x, 3.5f * kInterval);
    EXPECT_FLOAT_EQ(Card(2).object->localPosition.x, 2 * kInterval);

    // All cases run on the same menu, each starting from the first card. The end page at -3 is the
    // last place, so -3.6 is 0.6 too far and is held a quarter out, at -3.25.
    struct Case {
        const char* name;
        float dragItems, flickPx, shownWhileDragged, snapped;
    } cases[] = {
        {"a drag of 1.2 past the first card is held a quarter out", 1.2f, 0, 0.25f, 0},
        {"0.3 past the first card shows 0.21", 0.3f, 0, 0.21f, 0},
        {"let go at 1.4 cards in", -1.4f, 0, -1.4f, -1},
        {"a flick to the left goes one further", -1.4f, -10, -1.4f, -2},
        {"half way goes to the even place", -0.5f, 0, -0.5f, 0},
        // Where the carousel stops at its last item, this strip goes on to the end page.
        {"past the last card is the end page", -3.6f, 0, -3.25f, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grab();
        DragBy(c.dragItems);
        EXPECT_NEAR(Shown(), c.shownWhileDragged, 1e-4f);
        // The foreground covers the same number of places at a wider spacing: at -1.4 the cards
        // stand at -0.7 units and the foreground at -0.84.
        EXPECT_NEAR(menu->foregroundWrapper->localPosition.x, c.shownWhileDragged * kForeground,
                    1e-4f)
            << "the foreground moves at its own spacing";
        Release(c.flickPx);
        Settle();
        EXPECT_NEAR(Shown(), c.snapped, 1e-4f);
        EXPECT_FLOAT_EQ(menu->index, c.snapped) << "the menu's index keeps its sign";
        // Back to the first card, because the next case's drag is measured from there.
        menu->GoToIndex(0);
        Settle();
    }
}

TEST_F(Selection, ADragStartsFromThePositionShownAndTheArrowsStayOnTheStrip) {
    Open();
    // Grabbed again while springing back from past the first card: it stays on that side.
    Grab();
    DragBy(0.4f);
    Release();
    Frames(1);
    const float springing = Shown();
    ASSERT_GT(springing, 0);
    Grab();
    EXPECT_GT(Shown(), 0) << "not at its mirror image, " << -springing;
    Release();
    Settle();

    // The arrows work the other way round from the carousel's: here Left goes to the next place
    // and Right to the one before.
    Key(eng::Key::Left);
    Settle();
    EXPECT_FLOAT_EQ(menu->index, -1) << "left goes on to the next world";
    // Two presses with only one place to go back: the second must leave the strip on the first
    // world and not carry it to a positive index.
    Key(eng::Key::Right);
    Key(eng::Key::Right);
    Settle();
    EXPECT_FLOAT_EQ(menu->index, 0) << "right goes back, and no further than the first world";
    // Five presses for three remaining places, each arriving before the last snap has finished.
    for (int i = 0; i < 5; ++i) Key(eng::Key::Left);
    Settle();
    EXPECT_FLOAT_EQ(menu->index, -3) << "and left no further than the end page";
}

TEST_F(Selection, CardsOpenByTheCreaturesRescuedInAllWorldsTogether) {
    // A world needs three quarters of the creatures in all the worlds before it, with the fraction
    // dropped: 0.75 × 3 = 2.25 gives 2, and 0.75 × 7 = 5.25 gives 5. Nothing comes before the
    // first world, so it needs none.
    EXPECT_EQ(WindowFrame::RescuesNeeded(lib.worlds, 0), 0);
    EXPECT_EQ(WindowFrame::RescuesNeeded(lib.worlds, 1), 2);  // 0.75 × (2 + 1)
    EXPECT_EQ(WindowFrame::RescuesNeeded(lib.worlds, 2), 5);  // 0.75 × (3 + 1 + 2 + 1)

    // The limits are inclusive: exactly 2 rescues open the second world and exactly 5 the third,
    // while 1 opens neither. All the rescues are in world "a", which shows that they count for
    // every card and not only for their own world.
    struct Case {
        int rescuedEver;
        bool lockedB, lockedC;
    } cases[] = {{0, true, true}, {1, true, true}, {2, false, true}, {5, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rescuedEver);
        hub->saveData = {};
        // Rescued at least once, though not in the current attempt, counts all the same.
        for (int i = 0; i < c.rescuedEver; ++i)
            hub->saveData.allWorldData["a"].deer.push_back({1, {1, 1}, false, true, 0, ""});
        Open();
        EXPECT_FALSE(Card(0).disabled) << "the first world is always open";
        EXPECT_FALSE(Card(0).doors->activeSelf());
        EXPECT_EQ(Card(1).disabled, c.lockedB);
        EXPECT_EQ(Card(1).doors->activeSelf(), c.lockedB);
        using Kind = ButtonFeedback::ButtonType;
        EXPECT_EQ(Card(0).feedback->type, Kind::forward);
        EXPECT_EQ(Card(1).feedback->type, c.lockedB ? Kind::bump : Kind::forward)
            << "a tap on closed doors is refused";
        EXPECT_EQ(Card(2).disabled, c.lockedC);
        // The number on the doors is the total needed, not what is still missing, so it stays 5 in
        // every case, even once the doors are open.
        EXPECT_EQ(Card(2).doorText->actual->text, "5");
        EXPECT_EQ(Card(2).doorText->dark->text, "5");
        EXPECT_EQ(menu->deerSavedText->text, "x " + std::to_string(c.rescuedEver) + " Saved");
        // Destroys the whole canvas with the menu and its cards, and the frame lets that take
        // effect before the next case builds a new menu.
        e.Destroy(menu->object->parent());
        Frames(1);
    }
}

TEST_F(Selection, ACardShowsItsWorldsBestResultsAndTheCreaturesRescuedThere) {
    WorldSaveData& finished = hub->saveData.allWorldData["a"];
    // 3725.4 s is one hour, two minutes and 5.4 seconds; the card drops the fraction and shows
    // 01:02:05.
    finished.bestTime = 3725.4f;
    finished.leastJumps = 41;
    finished.leastFalls = 3;
    // The first flag of each record is a rescue in the current attempt, the second a rescue at any
    // time. The card counts the first, so these three give "2 / 3" although all of them were saved
    // at some time.
    finished.deer = {{2, {1, 1}, true, true, 0, ""},
                     {4, {2, 2}, false, true, 0, ""},
                     {8, {-1, -1}, true, true, 0, ""}};
    // Started but never finished: no results to show.
    hub->saveData.allWorldData["b"].deer = {{3, {1, 1}, true, true, 0, ""}};
    Open();

    EXPECT_EQ(Card(0).title->text, "World a");
    EXPECT_EQ(Card(0).world.id, "a") << "the card's world carries its asset's guid";
    EXPECT_EQ(Card(0).bodyLeft->text, "Fewest Jumps\nFewest Falls\nBest Time\nCreatures");
    EXPECT_EQ(Card(0).bodyRight->text, "41\n3\n01:02:05\n2 / 3");
    EXPECT_EQ(Card(1).bodyLeft->text, "");
    EXPECT_EQ(Card(1).bodyRight->text, "");
    EXPECT_EQ(Card(2).bodyRight->text, "");

    // The ones freed in the current attempt stand before the card, 0.2 apart.
    ASSERT_EQ(menu->foregroundTransforms.size(), 3u);
    EXPECT_FLOAT_EQ(menu->foregroundTransforms[1]->localPosition.x, kForeground);
    const auto& standing = menu->foregroundTransforms[0]->children();
    ASSERT_EQ(standing.size(), 2u);
    EXPECT_NEAR(standing[0]->localPosition.x, -0.18f, 1e-5f);
    EXPECT_NEAR(standing[1]->localPosition.x, 0.02f, 1e-5f);
    EXPECT_NEAR(standing[0]->localPosition.y, -1.1f, 1e-5f);
    // In their own painted colours, as they were in the cages: a record's hue tints nothing.
    for (eng::Object* d : standing) {
        ASSERT_NE(d->GetComponent<MenuDeer>(), nullptr);
        EXPECT_EQ(d->GetComponent<MenuDeer>()->renderer->color, eng::Rgba::white());
    }
    // The unfinished world shows no results, yet its freed creature still stands in front of its
    // card.
    EXPECT_EQ(menu->foregroundTransforms[1]->children().size(), 1u);
    EXPECT_TRUE(menu->foregroundTransforms[2]->children().empty());
}

TEST_F(Selection, ATapOnASideCardBringsItToTheMiddleAndOnTheMiddleOneStartsItsWorld) {
    // Five rescues are what the third world needs; with fewer, its card would be locked and a tap
    // refused.
    for (int i = 0; i < 5; ++i)
        hub->saveData.allWorldData["a"].deer.push_back({1, {1, 1}, false, true, 0, ""});
    Open();
    Card(2).Select();
    Settle();
    EXPECT_FLOAT_EQ(menu->index, -2);
    EXPECT_TRUE(hub->nextScene.empty()) << "only brought to the middle";
    // The same call as before, but the card is now in the middle, so it starts the world. The
    // scene it asks for is the path given to the hub in SetUp.
    Card(2).Select();
    EXPECT_EQ(hub->nextScene, "Game");
    EXPECT_EQ(hub->saveData.world.id, "c");
    // The running world must be the one in the save data and not the library's, so that what is
    // played and what is saved are the same object.
    EXPECT_EQ(GameSystem::currentWorld, &hub->saveData.world);
    EXPECT_TRUE(hub->saveData.allWorldData.count("c")) << "a fresh attempt places its creatures";
}

TEST_F(Selection, TheWorldBeingClimbedIsCentredAndContinuedOthersStartAfresh) {
    struct Case {
        const char* name;
        int jumps;
        bool finished;
        bool continued;
    } cases[] = {{"climbing, one jump or more", 3, false, true},
                 {"not jumped yet", 0, false, false},
                 {"finished", 3, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hub->saveData = {};
        // A copy, so that setting the id below leaves the library's world as it was.
        World climbing = *lib.worlds[1].world;
        climbing.id = "b";
        // Comes before the jumps and the finished flag are set, since starting a world begins a
        // fresh attempt and would reset them.
        hub->saveData.StartNewWorld(climbing, &lib);
        // Two rescues are just enough to open world "b", whose card is tapped below.
        for (int i = 0; i < 2; ++i)
            hub->saveData.allWorldData["a"].deer.push_back({1, {1, 1}, false, true, 0, ""});
        hub->saveData.jumps = c.jumps;
        hub->saveData.finishedCurrentWorld = c.finished;
        // The case before left "Game" here, which would let this one pass without starting
        // anything.
        hub->nextScene.clear();
        Open();
        Settle();
        EXPECT_FLOAT_EQ(menu->index, -1) << "the saved world's card is centred";
        // The saved world is already in the middle, so a single tap starts it.
        Card(1).Select();
        EXPECT_EQ(hub->nextScene, "Game");
        // A continued climb keeps its 3 jumps; a fresh start sets them to 0. Only an unfinished
        // climb with at least one jump is continued, so the finished one loses its 3.
        EXPECT_EQ(hub->saveData.jumps, c.continued ? c.jumps : 0);
        EXPECT_EQ(hub->saveData.finishedCurrentWorld, false);
        e.Destroy(menu->object->parent());
        Frames(1);
    }
}
