// The writer's way back from the tile map to a screen record (with the ground rule for climbing
// markers), storing it into the world, and placing a screen's characters.
#include <gtest/gtest.h>

#include "creatures/Cage.h"
#include "creatures/Creature.h"
#include "creatures/Eagle.h"
#include "creatures/Item.h"
#include "creatures/Merchant.h"
#include "frame/hub/GameEngine.h"
#include "writer_scene.h"

using namespace Lyren;

namespace {
struct Paint {
    int x, y;
    char what;  // '#' ground, 's' marker, 'w' window
};

// Paints cells of the writer's screen straight into the map and reads them back.
std::optional<Screen> ReadBack(WriterScene& s, const std::vector<Paint>& cells) {
    s.SetScreens(3);
    s.Load(1);
    for (const Paint& p : cells) {
        eng::TileBase* t = p.what == '#'   ? s.writer->ruleTile()
                           : p.what == 's' ? s.writer->solutionTile
                                           : s.writer->windowTile;
        s.map->SetTile(s.Cell(p.x, p.y), t);
    }
    s.writer->WriteToScreen();
    return s.writer->screen;
}

Block::Kind KindAt(const Screen& s, int x, int y) {
    return s.GetBlock({x, y})->kind;
}
}  // namespace

TEST(ScreenWriterReadBack, AClimbingMarkerIsBackedByGroundOnlyWithExactlyOneGroundNeighbour) {
    struct Case {
        const char* name;
        std::vector<Paint> ground;
        eng::Vec2i becomesGround;  // (-1, -1): nothing new
    };
    const Case cases[] = {
        {"ground above: the cell below", {{4, 6, '#'}}, {4, 4}},
        {"ground below: the cell above", {{4, 4, '#'}}, {4, 6}},
        {"ground right: unchanged", {{5, 5, '#'}}, {-1, -1}},
        {"ground left: unchanged", {{3, 5, '#'}}, {-1, -1}},
        {"two neighbours: nothing", {{4, 6, '#'}, {3, 5, '#'}}, {-1, -1}},
    };
    for (const Case& c : cases) {
        WriterScene s;
        std::vector<Paint> cells = c.ground;
        cells.push_back({4, 5, 's'});
        auto screen = ReadBack(s, cells);
        ASSERT_TRUE(screen) << c.name;
        EXPECT_EQ(KindAt(*screen, 4, 5), Block::solution) << c.name;
        int filled = 0;
        for (const Block& b : screen->blocks) filled += b.kind == Block::filled;
        int expected = int(c.ground.size()) + (c.becomesGround.x >= 0 ? 1 : 0);
        EXPECT_EQ(filled, expected) << c.name;
        if (c.becomesGround.x >= 0) {
            EXPECT_EQ(KindAt(*screen, c.becomesGround.x, c.becomesGround.y), Block::filled)
                << c.name;
        }
    }
}

TEST(ScreenWriterReadBack, TheRuleStaysInsideTheScreenAndAgainstTheMargins) {
    WriterScene s;
    // A marker in the top row whose only ground neighbour is the margin above: the cell below
    // becomes ground. One in the bottom row backed by the bottom margin would need row 1.
    s.SetScreens(3);
    s.Load(1);
    s.map->SetTile(s.Cell(2, 18), s.writer->ruleTile());
    s.map->SetTile(s.Cell(2, 17), s.writer->solutionTile);
    s.map->SetTile(s.Cell(7, 0), s.writer->solutionTile);
    s.map->SetTile(s.Cell(7, -1), s.writer->ruleTile());
    s.map->SetTile(s.Cell(0, 9), s.writer->solutionTile);
    s.map->SetTile(s.Cell(-1, 9), s.writer->ruleTile());
    s.writer->WriteToScreen();
    ASSERT_TRUE(s.writer->screen);
    EXPECT_EQ(KindAt(*s.writer->screen, 2, 16), Block::filled);
    EXPECT_EQ(KindAt(*s.writer->screen, 7, 1), Block::filled);
    EXPECT_EQ(KindAt(*s.writer->screen, 0, 9), Block::solution) << "the margin cell is outside";
}

TEST(ScreenWriterReadBack, EmptyScreensReadBackAsNoneAndAreNotStored) {
    WriterScene s;
    auto none = ReadBack(s, {});
    EXPECT_FALSE(none);
    EXPECT_TRUE(s.writer->WriteToScreen());
    s.writer->SaveScreen();
    EXPECT_EQ(s.world.screens.size(), 3u);

    WriterScene windows;
    auto onlyWindows = ReadBack(windows, {{3, 3, 'w'}});
    ASSERT_TRUE(onlyWindows) << "a window is a painted cell";
    EXPECT_EQ(KindAt(*onlyWindows, 3, 3), Block::window);
}

TEST(ScreenWriterSaving, SaveToWorldReplacesTheScreenOrAppendsPastTheTop) {
    WriterScene s;
    s.SetScreens(7);
    s.Load(6);
    s.map->SetTile(s.Cell(1, 1), s.writer->ruleTile());
    s.writer->SaveScreen();
    ASSERT_EQ(s.world.screens.size(), 7u);
    EXPECT_EQ(KindAt(s.world.screens[6], 1, 1), Block::filled);

    s.writer->levelIndex = 7;
    s.writer->SaveToWorld();
    ASSERT_EQ(s.world.screens.size(), 8u);
    EXPECT_EQ(KindAt(s.world.screens[7], 1, 1), Block::filled);
}

TEST(ScreenWriterSaving, LoadBelowFillsSeventeenRowsUnderTheScreenWithoutColliders) {
    WriterScene s;
    s.SetScreens(1);
    s.Load(0);
    size_t colliders = s.writer->colliderList.size();
    s.writer->LoadBelow();
    for (int x : {0, 9})
        for (int y : {-1, -17}) EXPECT_EQ(s.TileAt(x, y), s.writer->ruleTile()) << x << "," << y;
    EXPECT_FALSE(s.HasTile(0, -18));
    EXPECT_EQ(s.writer->colliderList.size(), colliders);
}

namespace {
// The scene hub with one of each character, and the saved creature records of the world.
struct CharacterScene : WriterScene {
    GameEngine* hub = nullptr;
    Cage* cage = nullptr;
    Eagle* eagle = nullptr;
    Creature* stag = nullptr;

    CharacterScene() {
        world.id = "characters";
        hub = e.CreateObject("GameEngine")->AddComponent<GameEngine>();
        cage = Off<Cage>("Cage");
        eagle = Off<Eagle>("Eagle");
        stag = Off<Creature>("Creature");
        hub->cage = cage;
        hub->cageObject = cage->object;
        hub->eagle = eagle;
        hub->stag = stag;
        hub->stagObject = stag->object;
        this->hub->merchant = Off<Merchant>("Merchant");
        this->hub->trinket = Off<Item>("Trinket");
        SetScreens(5, {"##########"});
        Load(3);
        this->GameSystemData().world = world;
    }
    template <class T>
    T* Off(const char* name) {
        eng::Object* o = e.CreateObject(name);
        o->SetActive(false);
        return o->AddComponent<T>();
    }
    SaveData& GameSystemData() { return Lyren::GameSystem::system->saveData; }
    std::vector<DeerSaveData>& Records() { return GameSystemData().allWorldData[world.id].deer; }
};
}  // namespace

TEST(ScreenWriterCharacters, ASavedCreaturesScreenShowsOnlyItsEmptyCage) {
    CharacterScene s;
    s.Records() = {{3, {2, 1}, true, true, 0.5f, ""}};
    s.writer->SpawnCreature();
    EXPECT_TRUE(s.cage->object->activeSelf());
    EXPECT_FALSE(s.eagle->object->activeSelf());
    EXPECT_FALSE(s.stag->object->activeSelf());
    eng::Vec3 expected = s.writer->S2W({2, 1}) + s.writer->cageOffset;
    EXPECT_NEAR(s.cage->object->position().x, expected.x, 1e-4f);
    EXPECT_NEAR(s.cage->object->position().y, expected.y, 1e-4f);
    EXPECT_NEAR(s.cage->chainLength, 18 * 0.16f - (0.16f + 0.4f), 1e-4f);
}

TEST(ScreenWriterCharacters, TheLastRecordOfTheScreenDecidesWhereEachCharacterEnds) {
    CharacterScene s;
    s.Records() = {{3, {1, 1}, false, false, 0, ""},
                   {2, {8, 1}, false, false, 0, ""},
                   {3, {6, 2}, false, false, 0, ""}};
    s.writer->SpawnCreature();
    ASSERT_TRUE(s.stag->object->activeSelf());
    ASSERT_TRUE(s.eagle->object->activeSelf());
    eng::Vec3 at = s.writer->S2W({6, 2});
    EXPECT_NEAR(s.stag->object->position().x, at.x + s.writer->creatureOffset.x, 1e-4f);
    EXPECT_NEAR(s.eagle->object->position().y, at.y + s.writer->cageOffset.y, 1e-4f);
    EXPECT_EQ(s.stag->saveData, &s.Records()[2]);

    // Another world's attempt places nothing.
    CharacterScene other;
    other.Records() = {{3, {1, 1}, false, false, 0, ""}};
    other.GameSystemData().world.id = "someone else";
    other.writer->SpawnCreature();
    EXPECT_FALSE(other.cage->object->activeSelf());
}
