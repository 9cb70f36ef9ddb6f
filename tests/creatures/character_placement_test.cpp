// Placing a screen's characters from the places its writer offers: the caged creature with its
// cage and eagle, the merchant and the trinket, and listening to the scroller's announcements.
#include <gtest/gtest.h>

#include <cmath>

#include "archer/Archer.h"
#include "archer/SurfaceContact.h"
#include "creatures/Cage.h"
#include "creatures/CharacterPlacement.h"
#include "creatures/Creature.h"
#include "creatures/Eagle.h"
#include "creatures/Item.h"
#include "creatures/Merchant.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/hub/GameEngine.h"
#include "sheets/BoxAnimator.h"
#include "sheets/Sheet.h"
#include "sheets/SheetFixtures.h"
#include "world/ScreenScroller.h"
#include "world/writer_scene.h"

using namespace Lyren;

namespace {
// The scene hub with one of each character and an archer that never wakes, the placement, and
// the saved creature records of the world; the writer shows screen 3 of 5.
struct CharacterScene : WriterScene {
    GameEngine* hub = nullptr;
    Cage* cage = nullptr;
    Eagle* eagle = nullptr;
    Creature* stag = nullptr;
    Merchant* merchant = nullptr;
    Item* trinket = nullptr;
    Archer* archer = nullptr;
    CharacterPlacement* placement = nullptr;

    // The screens must be set before Load(3) can show one. The save's world is set last, so that
    // it has the id "characters" under which Records() files the creatures; a test that changes
    // only the save's id breaks that match on purpose.
    CharacterScene() {
        world.id = "characters";
        hub = e.CreateObject("GameEngine")->AddComponent<GameEngine>();
        cage = Off<Cage>("Cage");
        cage->chain = cage->object->AddComponent<eng::SpriteRenderer>();
        eagle = Off<Eagle>("Eagle");
        stag = Off<Creature>("Creature");
        merchant = Off<Merchant>("Merchant");
        trinket = Off<Item>("Trinket");
        archer = Off<Archer>("Archer");
        hub->cage = cage;
        hub->cageObject = cage->object;
        hub->eagle = eagle;
        hub->stag = stag;
        hub->stagObject = stag->object;
        hub->merchant = merchant;
        hub->trinket = trinket;
        hub->archer = archer;
        placement = e.CreateObject("Placement")->AddComponent<CharacterPlacement>();
        SetScreens(5, {"##########"});
        Load(3);
        GameSystemData().world = world;
    }
    // The object is switched off before the component is added, so nothing is on show at the start
    // and an active object later means the placement switched it on.
    template <class T>
    T* Off(const char* name) {
        eng::Object* o = e.CreateObject(name);
        o->SetActive(false);
        return o->AddComponent<T>();
    }
    SaveData& GameSystemData() { return GameSystem::system->saveData; }
    std::vector<DeerSaveData>& Records() { return GameSystemData().allWorldData[world.id].deer; }
    void Place() { placement->LoadObjects(writer->CharacterPlaces()); }
};

// Compares x and y only, each within 1e-4; a difference in depth doesn't fail a test.
void ExpectAt(const eng::Object* o, eng::Vec3 at, const char* what) {
    EXPECT_NEAR(o->position().x, at.x, 1e-4f) << what;
    EXPECT_NEAR(o->position().y, at.y, 1e-4f) << what;
}
}  // namespace

TEST(CharacterPlacement, ASavedCreaturesScreenShowsOnlyItsEmptyCage) {
    CharacterScene s;
    s.Records() = {{3, {2, 1}, true, true, 0.5f, ""}};
    s.placement->SpawnCreature(s.writer->CharacterPlaces());
    EXPECT_TRUE(s.cage->object->activeSelf());
    EXPECT_FALSE(s.eagle->object->activeSelf());
    EXPECT_FALSE(s.stag->object->activeSelf());
    ExpectAt(s.cage->object, s.writer->S2W({2, 1}) + s.writer->cageOffset, "cage");
    // The chain fills the gap from the cage to a top at 18 blocks of 0.16, which is 2.88. The cage
    // hangs at 0.16 + 0.4 = 0.56, so 2.32 is left.
    EXPECT_NEAR(s.cage->chainLength(), 18 * 0.16f - (0.16f + 0.4f), 1e-4f);
}

TEST(CharacterPlacement, TheLastRecordOfTheScreenDecidesWhereEachCharacterEnds) {
    CharacterScene s;
    // Two records name screen 3, the one between them screen 2. Ending at (8, 1) would mean the
    // screen number was ignored, and at (1, 1) that the first match won.
    s.Records() = {{3, {1, 1}, false, false, 0, ""},
                   {2, {8, 1}, false, false, 0, ""},
                   {3, {6, 2}, false, false, 0, ""}};
    s.placement->SpawnCreature(s.writer->CharacterPlaces());
    ASSERT_TRUE(s.stag->object->activeSelf());
    ASSERT_TRUE(s.eagle->object->activeSelf());
    eng::Vec3 at = s.writer->S2W({6, 2});
    EXPECT_NEAR(s.stag->object->position().x, at.x + s.writer->creatureOffset.x, 1e-4f);
    EXPECT_NEAR(s.eagle->object->position().y, at.y + s.writer->cageOffset.y, 1e-4f);
    // Compares addresses: the creature must point at the stored record, not at a copy. Growing the
    // vector before this line could move the records away from under it.
    EXPECT_EQ(s.stag->saveData, &s.Records()[2]);

    // Another world's attempt places nothing.
    CharacterScene other;
    other.Records() = {{3, {1, 1}, false, false, 0, ""}};
    // Records() files by the scene's own id, so a record for screen 3 is still there and the
    // writer still shows that screen; only the save's current world differs.
    other.GameSystemData().world.id = "someone else";
    other.placement->SpawnCreature(other.writer->CharacterPlaces());
    EXPECT_FALSE(other.cage->object->activeSelf());
}

TEST(CharacterPlacement, AnEagleBeingHitStaysWhereItIsWhileTheCreatureMovesOn) {
    CharacterScene s;
    s.Records() = {{3, {4, 1}, false, false, 0, ""}};
    // The eagle is put out by hand, far from the record's place and already flying. The creature's
    // check at the end proves that the placement ran and left only the eagle alone.
    s.eagle->object->SetActive(true);
    s.eagle->object->SetPosition({5, 5, 0});
    s.eagle->current = Eagle::EagleState::fly;
    s.placement->SpawnCreature(s.writer->CharacterPlaces());
    ExpectAt(s.eagle->object, {5, 5, 0}, "eagle");
    EXPECT_EQ(s.eagle->current, Eagle::EagleState::fly) << "not reset";
    ExpectAt(s.stag->object, s.writer->S2W({4, 1}) + s.writer->creatureOffset, "creature");
}

TEST(CharacterPlacement, TheMerchantWaitsAtTheEndOfTheArchersPathWhenItWantsToAppear) {
    // The first case meets every condition and each later one changes a single flag, so a failure
    // points to the condition it names.
    struct Case {
        const char* name;
        bool met, aboveTop, path;
        bool appears;
    };
    const Case cases[] = {
        {"met before, with a path", true, false, true, true},
        {"never met: the first meeting is staged", false, false, true, false},
        {"above the top screen", true, true, true, false},
        {"no path end", true, false, false, false},
    };
    for (const Case& c : cases) {
        CharacterScene s;
        s.GameSystemData().metMerchant = c.met;
        // Long enough since it last turned up.
        s.merchant->timeAtLastMerchant = -1000;
        if (c.aboveTop) s.Load(5);
        const eng::Vec2 end{0.3f, 0.6f};
        if (c.path) {
            eng::Object* o = s.e.CreateObject("Landing");
            o->layer = 9;
            o->SetPosition({end.x, end.y, 0});
            auto* circle = o->AddComponent<eng::CircleCollider2D>();
            circle->radius = 0.05f;
            circle->isTrigger = true;
            o->AddComponent<SurfaceContact>();
        }
        Trajectory t;
        // The last leg falls from 0.9 to 0.4 and so passes through the circle, which spans 0.55 to
        // 0.65. The merchant is expected at the circle's centre, 0.6, not at the path's last
        // point.
        t.positions = {{end.x, 1.2f}, {end.x, 0.9f}, {end.x, 0.4f}};
        s.archer->SetTrajectory(t);
        s.placement->SpawnMerchant(s.writer->CharacterPlaces());
        EXPECT_EQ(s.merchant->object->activeSelf(), c.appears) << c.name;
        if (c.appears) ExpectAt(s.merchant->object, {end.x, end.y, 0}, c.name);
    }
}

TEST(CharacterPlacement, ATrinketLiesOnAStandingPlaceOnceDueAndTheArcherHasJumped) {
    struct Case {
        const char* name;
        int jumps;
        bool due;
        float lyingAt;  // height of a trinket already out, or 0 for none
        bool placed;
    };
    // Cases two to four each fail one condition. The heights 5.7 and 5.8 close in on the limit of
    // reach from both sides; twice 18 blocks of 0.16 is 5.76, which lies between them.
    const Case cases[] = {
        {"due after a jump", 1, true, 0, true},
        {"no jump since the last save", 0, true, 0, false},
        {"not due yet", 3, false, 0, false},
        {"one still lies within reach", 1, true, 5.7f, false},
        {"the one out lies beyond reach", 1, true, 5.8f, true},
    };
    for (const Case& c : cases) {
        CharacterScene s;
        s.archer->SetJumps(c.jumps);
        // A million seconds to either side makes the answer independent of the scene's clock: the
        // wait is either long over or far from over.
        s.GameSystemData().lastTrinketTime = c.due ? -1e6f : 1e6f;
        const eng::Vec3 writerAt = s.writer->object->position();
        const eng::Vec3 lying = writerAt + eng::Vec3(0, c.lyingAt, 0);
        if (c.lyingAt > 0) {
            s.trinket->object->SetActive(true);
            s.trinket->object->SetPosition(lying);
        }
        s.placement->SpawnTrinket(s.writer->CharacterPlaces());
        // Counts placements, not whether the object is on: in the case within reach the trinket
        // was switched on by hand and the count must still be 0.
        EXPECT_EQ(s.trinket->enables, c.placed ? 1 : 0) << c.name;
        eng::Vec3 at = s.trinket->object->position();
        if (!c.placed) {
            if (c.lyingAt > 0) ExpectAt(s.trinket->object, lying, c.name);
            continue;
        }
        EXPECT_TRUE(s.trinket->object->activeSelf()) << c.name;
        // On air above ground: the rows give ground along one row of the screen only.
        eng::Vec3 local = (at - writerAt - s.writer->trinketOffset) / Block::size;
        // Undoes the placing to get back the block's column and row. They have to be rounded,
        // since a division that comes to 2.9999 would otherwise be cut down to 2.
        const Block* b =
            s.writer->screen->GetBlock({int(std::lround(local.x)), int(std::lround(local.y))});
        ASSERT_TRUE(b) << c.name;
        EXPECT_EQ(b->kind, Block::empty) << c.name;
        const Block* below = s.writer->screen->GetBlock({b->pos.x, b->pos.y - 1});
        ASSERT_TRUE(below) << c.name;
        EXPECT_EQ(below->kind, Block::filled) << c.name;
    }
}

TEST(CharacterPlacement, ItPlacesOnEveryAnnouncedScreenUntilItIsGone) {
    CharacterScene s;
    s.Records() = {{3, {2, 1}, false, false, 0, ""}};
    eng::Object* scrollerObject = s.e.CreateObject("Scroller");
    scrollerObject->SetActive(false);
    auto* scroller = scrollerObject->AddComponent<ScreenScroller>();
    s.placement->Listen(*scroller);
    scroller->screenWritten.Invoke(s.writer->CharacterPlaces());
    EXPECT_TRUE(s.stag->object->activeSelf());

    // Gone first, it leaves nothing behind on the scroller; gone after it, it doesn't reach back.
    s.e.DestroyImmediate(s.placement->object);
    // The placement has to take its listener off as it goes, or the next announcement would call
    // into a destroyed object.
    EXPECT_EQ(scroller->screenWritten.ListenerCount(), 0u);
    CharacterScene t;
    eng::Object* other = t.e.CreateObject("Scroller");
    other->SetActive(false);
    t.placement->Listen(*other->AddComponent<ScreenScroller>());
    // Now the scroller goes first, and the placement must not try to leave a destroyed one.
    // Nothing is compared: getting through the second DestroyImmediate is the check.
    t.e.DestroyImmediate(other);
    t.e.DestroyImmediate(t.placement->object);
}

TEST(Merchant, ItTurnsUpOnlyAfterTheFirstMeetingEveryNinetySecondsOrAtOnceInALongFall) {
    struct Case {
        const char* name;
        bool met;
        float sinceLast;  // seconds of the frame clock since it last turned up
        float fall;       // how far below its last safe place the archer's path ends
        bool spawns;
    };
    // Without a first meeting neither the wait nor a fall is enough. After it the wait must be
    // longer than 90 s. The falls of 3 and 2.5 lie on either side of a screen's height, 18 x 0.16
    // = 2.88, while the wait alone would say no.
    const Case cases[] = {
        {"never met, long after", false, 500, 0, false},
        {"never met, falling a long way", false, 500, 4, false},
        {"met, 91 s after", true, 91, 0, true},
        {"met, 89 s after", true, 89, 0, false},
        {"met, exactly 90 s after", true, 90, 0, false},
        {"met, falling more than a screen", true, 10, 3, true},
        {"met, falling less than a screen", true, 10, 2.5f, false},
    };
    for (const Case& c : cases) {
        CharacterScene s;
        s.GameSystemData().metMerchant = c.met;
        s.Run(1);
        // Counted back from the present clock, and no frame runs before ShouldSpawn is asked, so
        // the 90 s case is tested at the limit itself.
        s.merchant->timeAtLastMerchant = s.e.time.time - c.sinceLast;
        // The path ends on a landing place that far below the archer's last safe place.
        eng::Object* o = s.e.CreateObject("Landing");
        o->layer = 9;
        o->SetPosition({0, -c.fall, 0});
        auto* circle = o->AddComponent<eng::CircleCollider2D>();
        circle->radius = 0.05f;
        circle->isTrigger = true;
        o->AddComponent<SurfaceContact>();
        Trajectory t;
        // The last leg ends 0.2 below the landing place, so it crosses the circle in every case:
        // with a fall of 3 it runs from 0.2 to -3.2, past -3.
        t.positions = {{0, 0.5f}, {0, 0.2f}, {0, -c.fall - 0.2f}};
        s.archer->SetTrajectory(t);
        EXPECT_EQ(s.merchant->ShouldSpawn(), c.spawns) << c.name;
    }
}

TEST(Merchant, CloseByItTurnsToTheArcherAndLooksAboutWithoutRepeatingASheet) {
    CharacterScene s;
    s.hub->archerObject = s.archer->object;
    s.GameSystemData().metMerchant = true;
    auto* animator = s.merchant->object->AddComponent<Vanta::BoxAnimator>();
    auto idle = sheets_test::MakeSheet(2, "idle"), right = sheets_test::MakeSheet(2, "right"),
         left = sheets_test::MakeSheet(2, "left"), down = sheets_test::MakeSheet(2, "down");
    s.merchant->animator = animator;
    s.merchant->s_idle = idle.get();
    s.merchant->s_idle_right = right.get();
    s.merchant->s_idle_left = left.get();
    s.merchant->s_idle_down = down.get();
    s.merchant->object->SetActive(true);
    s.merchant->SetPosition({1, 1});
    s.archer->object->SetPosition({0.7f, 1, 0});
    s.Run(2);
    EXPECT_EQ(s.merchant->object->localScale.x, -1.f) << "the archer is to its left";
    const Vanta::Sheet* last = animator->mySheet;
    int changes = 0;
    for (int i = 0; i < 400; ++i) {
        s.Run(1);
        // Only a different sheet is counted. Choosing the same one twice running would pull the
        // count down, which is how the lower bound of 3 also checks that looks don't repeat.
        if (animator->mySheet != last) {
            ++changes;
            EXPECT_NE(animator->mySheet, nullptr);
            last = animator->mySheet;
        }
    }
    // Eight seconds of 0.02 s frames: a new look about every two seconds.
    EXPECT_GE(changes, 3);
    EXPECT_LE(changes, 4);
    // The archer is now 0.7 to the right, where turning would flip the scale to 1. It was 0.3 away
    // before, so the limit of closeness lies between the two.
    s.archer->object->SetPosition({1.7f, 1, 0});
    s.Run(2);
    EXPECT_EQ(s.merchant->object->localScale.x, -1.f) << "turns only while close";
}
