// The screen scroller in the game scene: where an attempt starts, the ring of writers as the
// archer climbs, the place above the top screen, and the progress it records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "archer/Contact.h"
#include "creatures/Creature.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tilemap/Tilemap.h"
#include "frame/Display.h"
#include "frame/InputCapture.h"
#include "frame/camera/GameCamera.h"
#include "scroller_scene.h"
#include "world/GroundPictures.h"
#include "world/records/DataLibrary.h"

using namespace Lyren;

namespace {
constexpr float kStep = 3.2f;

// Puts the archer, the whole of her, just past the view's top or bottom edge and lets the
// scroller see it.
void Leave(ScrollerScene& s, bool up) {
    eng::Rect2 view = GameCamera::rect();
    float y = up ? view.yMax() + 0.1f : view.yMin() - 0.3f;
    s.archer().object->SetPosition({0, y, 0});
    s.Run(1);
}

// A world whose screens tell each other apart: ground along the bottom and, in row 9, one block
// in the column of the screen's number.
SaveData NumberedAttempt(int count) {
    SaveData saved = ScrollerScene::Attempt(count);
    for (int i = 0; i < count; ++i)
        saved.world.screens[size_t(i)].GetBlock({i % Screen::w, 9})->kind = Block::Kind::filled;
    return saved;
}
}  // namespace

TEST(ScreenScrollerStart, ContinuingWithScreenIndexMinusOneStartsAtScreenZeroWhereTheArcherRested) {
    ScrollerScene s(ScrollerScene::Attempt(3, -1), "scroller-minus-one");
    EXPECT_EQ(s.scroller().levelIndex, 0);
    EXPECT_EQ(s.writer(0).levelIndex, 0);
    eng::Vec3 p = s.archer().object->position();
    EXPECT_NEAR(p.x, 0.4f + ScreenWriter::mapOffset.x, 1e-4f);
    EXPECT_NEAR(p.y, 0.24f + ScreenWriter::mapOffset.y, 1e-4f);
    // The active writer's block (0, 0) is at the resume offset, in view.
    eng::Vec3 w = s.writer(0).object->position();
    EXPECT_NEAR(w.x, ScreenWriter::mapOffset.x, 1e-4f);
    EXPECT_NEAR(w.y, ScreenWriter::mapOffset.y, 1e-4f);
    EXPECT_EQ(s.save().screenIndex, 0) << "the start records progress at once";

    // Once its screen is written the archer knows the tuft it rests on, so its next launch
    // isn't caught by that tuft.
    EXPECT_EQ(s.archer().contact(), nullptr);
    s.Run(s.writer(0).framesToLoad + 2);
    ASSERT_NE(s.archer().contact(), nullptr);
    EXPECT_LT(eng::Vec2::Distance(s.archer().contact()->position(), p), Block::size);
}

TEST(ScreenScrollerStart, ContinuingAtAHigherScreenPutsThatScreenInView) {
    ScrollerScene s(ScrollerScene::Attempt(5, 2), "scroller-continue");
    EXPECT_EQ(s.scroller().levelIndex, 2);
    EXPECT_EQ(s.writer(0).levelIndex, 2);
    EXPECT_EQ(s.writer(3).levelIndex, 0);
    EXPECT_EQ(s.writer(4).levelIndex, 1);
    EXPECT_NEAR(s.writer(0).object->position().y, ScreenWriter::mapOffset.y, 1e-4f);
    EXPECT_NEAR(s.writer(3).object->position().y, ScreenWriter::mapOffset.y - 2 * kStep, 1e-4f);
}

TEST(ScreenScrollerCycle, AtScreenZeroTheLowerWritersStayEmptyAndTheFirstClimbReloadsWriterThree) {
    ScrollerScene s(ScrollerScene::Attempt(5), "scroller-ring");
    s.Run(s.writer(0).framesToLoad + 2);
    for (int i : {3, 4}) {
        EXPECT_FALSE(s.writer(i).loading) << i;
        EXPECT_TRUE(s.writer(i).colliderList.empty()) << "writer " << i << " holds no terrain";
    }
    EXPECT_FALSE(s.writer(0).colliderList.empty());

    int ups = 0;
    s.scroller().cycleUp.AddListener(&s, [&] { ++ups; });
    Leave(s, true);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(s.scroller().levelIndex, 1);
    EXPECT_EQ(s.scroller().activeScreenIndex(), 1);
    EXPECT_EQ(s.writer(3).levelIndex, 3);
    EXPECT_TRUE(s.writer(3).loading);
    EXPECT_NEAR(s.writer(3).object->position().y, ScreenWriter::mapOffset.y + 3 * kStep, 1e-4f)
        << "loaded terrain stays where it is in the world";
    EXPECT_NEAR(s.writer(0).object->position().y, ScreenWriter::mapOffset.y, 1e-4f);
    EXPECT_NEAR(GameCamera::rect().center().y, kStep, 1e-4f) << "the view moved up a screen";
    s.scroller().cycleUp.RemoveListener(&s);

    Leave(s, false);
    EXPECT_EQ(s.scroller().levelIndex, 0);
    EXPECT_EQ(s.scroller().activeScreenIndex(), 0);
    EXPECT_NEAR(GameCamera::rect().center().y, 0, 1e-4f);
}

// After any run of climbs (U) and falls (D) the five writers hold the screens from two below the
// active one to two above it, each at its place in the stack, and every cell of a screen inside
// the world is the world's: the screen climbed or fallen into is the one the world lists there.
// A move may come while the writers are still loading the last one.
TEST(ScreenScrollerCycle, TheRingHoldsTwoScreensEitherSideOfTheActiveOneAfterAnyClimbsAndFalls) {
    constexpr int kCount = 6;
    struct Run {
        const char* moves;
        bool settle;  // the writers finish loading after each move, or only after the last
    };
    const Run runs[] = {
        {"UUDUUUDD", true},
        // A fall at the bottom screen changes nothing.
        {"UDUDDU", true},
        // Down to the bottom screen and up to the top one.
        {"UUUDDDUUUU", true},
        // Into the victory place above the top screen and back.
        {"UUUUUUDD", true},
        {"UUDUUUDD", false},
        // A writer still loading is sent below the bottom screen, then above the top one.
        {"UDDUUD", false},
        {"UUUUDU", false},
        {"UUUUUUDDD", false},
    };
    for (const Run& run : runs) {
        ScrollerScene s(NumberedAttempt(kCount), "scroller-ring-runs");
        const World& world = *s.scroller().world;
        const int load = s.writer(0).framesToLoad + 2;
        int level = 0;
        std::string done;
        auto check = [&] {
            SCOPED_TRACE("after \"" + done + "\" of \"" + run.moves + "\"");
            ASSERT_EQ(s.scroller().levelIndex, level);
            const ScreenWriter* active = s.scroller().activeScreen();
            ASSERT_EQ(active->levelIndex, level);
            std::vector<int> held;
            for (const ScreenWriter* w : s.scroller().screens) held.push_back(w->levelIndex);
            std::sort(held.begin(), held.end());
            EXPECT_EQ(held, (std::vector<int>{level - 2, level - 1, level, level + 1, level + 2}));
            for (const ScreenWriter* w : s.scroller().screens) {
                EXPECT_TRUE(w->finished && !w->loading) << "screen " << w->levelIndex;
                EXPECT_NEAR(w->object->position().y - active->object->position().y,
                            float(w->levelIndex - level) * kStep, 1e-3f)
                    << "screen " << w->levelIndex;
                // Inside the world, the world's screen; outside it, nothing.
                const bool listed = w->levelIndex >= 0 && w->levelIndex < int(world.screens.size());
                int wrong = 0;
                for (int y = 0; y < Screen::h; ++y)
                    for (int x = 0; x < Screen::w; ++x) {
                        const bool ground =
                            listed && world.screens[size_t(w->levelIndex)].GetBlock({x, y})->kind ==
                                          Block::Kind::filled;
                        const eng::Vec3i cell = w->mapOrigin() + eng::Vec3i(x, y, 0);
                        wrong += ground != (w->map->GetTile(cell) == w->ruleTile());
                    }
                EXPECT_EQ(wrong, 0) << "cells of screen " << w->levelIndex;
            }
        };
        s.Run(load);
        check();
        for (const char* m = run.moves; *m; ++m) {
            const bool up = *m == 'U';
            Leave(s, up);
            level = up ? level + 1 : std::max(0, level - 1);
            done += *m;
            s.Run(run.settle || !m[1] ? load : 1);
            if (run.settle || !m[1]) check();
        }
    }
}

// Her place is at her feet and her body stands above it. Judged by her feet, a screen change on
// the way down put her whole body above the new view (and the frame before one on the way up,
// above the old): she vanished for a few frames. In every frame of a flight through an opening,
// up or down, the picture shows a good part of her.
TEST(ScreenScrollerCycle, TheArcherStaysInSightInEveryFrameAcrossAScreenChange) {
    std::vector<std::string> rows(18, "..........");
    rows[0] = rows[17] = "...wwww...";  // openings in the floor and the ceiling
    SaveData saved = ScrollerScene::Attempt(4, 1);
    for (Screen& screen : saved.world.screens) screen = ScreenFromRows(rows);
    for (bool up : {true, false}) {
        SCOPED_TRACE(up ? "up" : "down");
        ScrollerScene s(saved, "scroller-in-sight");
        s.Run(s.writer(0).framesToLoad + 2);
        Archer& a = s.archer();
        eng::Rect2 view = GameCamera::rect();
        eng::Vec2 start{0, up ? view.yMax() - 0.6f : view.yMin() + 0.4f};
        a.SetContact(nullptr);
        a.object->SetPosition({start.x, start.y, 0});
        a.SetAnchorPosition(start);
        InputCapture* input = GameEngine::e->input;
        input->SimulateDown({0, 0});
        input->SimulateDrag({0, up ? -0.34f : 0.1f});  // gentle pulls: slow through the edge
        input->SimulateUp({0, up ? -0.34f : 0.1f});
        ASSERT_TRUE(a.isInFlight());

        // Her dark outline over the backdrop's darkest parts would count as not shown: judged
        // over the plain view, the count is hers alone.
        if (eng::Object* backdrop = s.scroller().background()) backdrop->SetActive(false);
        auto& renderer = s.e.GetModule<eng::Renderer>();
        std::vector<eng::SpriteRenderer*> hers =
            a.object->GetComponentsInChildren<eng::SpriteRenderer>();
        auto seen = [&] {  // pixels of the picture that are hers
            eng::Image with = renderer.mainPicture();
            for (auto* r : hers) r->SetEnabled(false);
            renderer.Draw();
            for (auto* r : hers) r->SetEnabled(true);
            const eng::Image& without = renderer.mainPicture();
            int n = 0;
            for (int y = 0; y < with.height(); ++y)
                for (int x = 0; x < with.width(); ++x) n += with.At(x, y) != without.At(x, y);
            renderer.Draw();
            return n;
        };
        std::vector<int> shown;
        int level = s.scroller().levelIndex, after = -1;
        for (int f = 0; f < 90 && after < 10 && a.isInFlight(); ++f) {
            s.Run(1);
            shown.push_back(seen());
            if (after >= 0) ++after;
            if (after < 0 && s.scroller().levelIndex != level) after = 0;
        }
        ASSERT_GE(after, 10) << "the flight went through the opening to the next screen";
        int whole = *std::max_element(shown.begin(), shown.end());
        for (size_t f = 0; f < shown.size(); ++f)
            EXPECT_GE(shown[f], whole / 4) << "frame " << f << " of " << shown.size();
    }
}

TEST(ScreenScrollerCycle, FallingBelowTheBottomScreenDoesNotCycle) {
    ScrollerScene s(ScrollerScene::Attempt(3), "scroller-bottom");
    int downs = 0;
    s.scroller().cycleDown.AddListener(&s, [&] { ++downs; });
    Leave(s, false);
    Leave(s, false);
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(s.scroller().levelIndex, 0);
    s.scroller().cycleDown.RemoveListener(&s);
}

TEST(ScreenScrollerFinish, TheVictoryPlaceWaitsAboveTheTopAndTheNextSaveFinishes) {
    ScrollerScene s(ScrollerScene::Attempt(4), "scroller-victory");
    float bottom = s.writer(0).object->position().y;
    EXPECT_NEAR(s.scroller().victoryScreen->position().y - bottom, 4 * kStep, 1e-3f);
    for (int i = 0; i < 4; ++i) Leave(s, true);
    EXPECT_EQ(s.scroller().levelIndex, 4);
    eng::Rect2 view = GameCamera::rect();
    float victory = s.scroller().victoryScreen->position().y;
    EXPECT_NEAR(view.yMin(), victory - Block::size, 1e-3f) << "the view shows the victory place";
    EXPECT_FALSE(s.scroller().levelFinished());
    s.archer().SetShouldSave(true);
    s.Run(1);
    EXPECT_TRUE(s.scroller().levelFinished());
    EXPECT_TRUE(s.save().finishedCurrentWorld);
    EXPECT_EQ(s.save().screenIndex, 4);
}

TEST(ScreenScrollerFinish, AFirstFinishTakesTheAttemptsCountsAndLaterOnesOnlyImprove) {
    SaveData saved = ScrollerScene::Attempt(2, 1);
    // Whatever was stored before counts for nothing while the best time is 0.
    saved.allWorldData[saved.world.id].leastJumps = 5;
    saved.allWorldData[saved.world.id].leastFalls = 0;
    saved.jumps = 30;
    saved.falls = 1;
    ScrollerScene s(saved, "scroller-first-finish");
    s.archer().SetJumps(7);
    s.archer().SetFalls(1);
    Leave(s, true);
    s.archer().SetShouldSave(true);
    s.Run(1);
    const WorldSaveData& r = s.save().allWorldData.at(saved.world.id);
    EXPECT_EQ(r.leastJumps, 37);
    EXPECT_EQ(r.leastFalls, 2);
    EXPECT_GT(r.bestTime, 0);
    EXPECT_EQ(s.archer().jumps(), 0) << "the counts were handed over";

    // Finished, every later save repeats the records: they only improve.
    s.save().jumps = 40;
    s.save().falls = 1;
    s.archer().SetShouldSave(true);
    s.Run(1);
    EXPECT_EQ(r.leastJumps, 37);
    EXPECT_EQ(r.leastFalls, 1);
}

TEST(ScreenScrollerSave, ALandingIsRecordedRelativeToTheActiveScreenAndWritten) {
    ScrollerScene s(ScrollerScene::Attempt(3), "scroller-landing");
    Leave(s, true);
    eng::Vec3 w = s.writer(1).object->position();
    s.archer().object->SetPosition({w.x + 0.56f, w.y + 0.4f, 0});
    s.archer().SetJumps(3);
    s.archer().SetShouldSave(true);
    s.Run(1);
    EXPECT_FALSE(s.archer().shouldSave());
    auto read = SaveFile::Read(ScrollerScene::SavePath(s.dir));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read.value().screenIndex, 1);
    EXPECT_NEAR(read.value().posX, 0.56f, 1e-4f);
    EXPECT_NEAR(read.value().posY, 0.4f, 1e-4f);
    EXPECT_EQ(read.value().jumps, 3);
}

TEST(ScreenScrollerStart, ANewPlayerStartsTheFirstBuiltInWorldAtScreenZero) {
    SaveData fresh;
    fresh.playedTutorial = true;
    ScrollerScene s(fresh, "scroller-new-player");
    const DataLibrary* lib = GameSystem::system->library;
    ASSERT_FALSE(lib->worlds.empty());
    EXPECT_EQ(s.save().world.id, lib->worlds.front().GUID);
    EXPECT_EQ(s.scroller().levelIndex, 0);
    EXPECT_EQ(s.scroller().world, &s.save().world);
    EXPECT_EQ(s.save().allWorldData.count(lib->worlds.front().GUID), 1u);
    auto read = SaveFile::Read(ScrollerScene::SavePath(s.dir));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read.value().world.id, lib->worlds.front().GUID) << "the new attempt is on disk";
}

// Climbing a built-in world up and down: every ground cell of every writer with a screen holds
// the rule tile and the picture its neighbours give, and so does every other cell of the map.
// The writers below the first screen used to keep the level they had, and their first unload
// cleared the first screen's ground.
TEST(ScreenScrollerCycle, EveryFinishedScreenShowsItsGroundAfterClimbsAndFalls) {
    DataLibrary library = DataLibrary::LoadFromAssets();
    ASSERT_FALSE(library.worlds.empty());
    SaveData saved = ScrollerScene::Attempt(1);
    saved.world.screens = library.worlds.front().world->screens;
    ScrollerScene s(saved, "scroller-ground");
    auto check = [&](const char* when) {
        for (size_t w = 0; w < s.scroller().screens.size(); ++w) {
            ScreenWriter& writer = s.writer(int(w));
            if (!writer.finished || !writer.screen || writer.levelIndex < 0) continue;
            const eng::Vec3i origin = writer.mapOrigin();
            int missing = 0;
            for (const Block& b : writer.screen->blocks)
                if (b.kind == Block::Kind::filled) {
                    eng::Vec3i cell = origin + eng::Vec3i(b.pos.x, b.pos.y, 0);
                    eng::SpritePtr shown = writer.map->GetSprite(cell);
                    if (writer.map->GetTile(cell) != writer.ruleTile() || !shown ||
                        shown != PictureFromNeighbours(*writer.map, cell))
                        ++missing;
                }
            EXPECT_EQ(missing, 0) << when << ": writer " << w << " at screen " << writer.levelIndex;
        }
        EXPECT_EQ(CellsShowingTheWrongPicture(*s.scroller().map), 0) << when;
    };
    s.Run(130);
    check("start");
    for (bool up : {true, true, true, false, true, false, false}) {
        Leave(s, up);
        s.Run(130);
        check(up ? "after a climb" : "after a fall");
    }
}

// The scene's characters follow the screens: each screen climbed into shows its own creature
// record, a rescued one as an empty cage, and the previous screen's creature goes.
TEST(GameSceneCharacters, EachScreenClimbedIntoShowsItsOwnCreatureOrEmptyCage) {
    SaveData saved = ScrollerScene::Attempt(4);
    saved.allWorldData[saved.world.id].deer = {{1, {4, 1}, false, false, 0, ""},
                                               {2, {7, 1}, true, true, 0, ""}};
    ScrollerScene s(saved, "scroller-characters");
    GameEngine& hub = s.hub();
    ASSERT_TRUE(hub.stag && hub.cage);
    EXPECT_FALSE(hub.stagObject->activeSelf()) << "screen 0 has no creature";
    EXPECT_FALSE(hub.cageObject->activeSelf());

    Leave(s, true);
    ScreenWriter& one = s.writer(1);
    ASSERT_EQ(one.levelIndex, 1);
    ASSERT_TRUE(hub.stagObject->activeSelf());
    ASSERT_TRUE(hub.cageObject->activeSelf());
    eng::Vec3 creature = one.S2W({4, 1}) + one.creatureOffset;
    EXPECT_NEAR(hub.stagObject->position().x, creature.x, 1e-4f);
    EXPECT_NEAR(hub.stagObject->position().y, creature.y, 1e-4f);
    EXPECT_EQ(hub.stag->saveData, &s.save().allWorldData[saved.world.id].deer[0]);

    Leave(s, true);
    ScreenWriter& two = s.writer(2);
    EXPECT_FALSE(hub.stagObject->activeSelf()) << "the rescued one isn't shown again";
    ASSERT_TRUE(hub.cageObject->activeSelf());
    eng::Vec3 cage = two.S2W({7, 1}) + two.cageOffset;
    EXPECT_NEAR(hub.cageObject->position().x, cage.x, 1e-4f);
    EXPECT_NEAR(hub.cageObject->position().y, cage.y, 1e-4f);
}
