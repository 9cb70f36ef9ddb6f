// Painting, erasing and strokes in the editor scene, strokes that run over the margin, undoing
// and redoing them, and the switch between painting, window and play modes.
#include "EditorFixture.h"
#include "archer/Archer.h"
#include "archer/Contact.h"
#include "engine/Input.h"

using namespace Lyren;

TEST_F(EditorScene, APointerPaintsTheCellUnderItAndADragPaintsOneCellLengthAtATime) {
    Open();
    const eng::Vec2 cam = eng::Vec2(GameEngine::camera()->object->position());
    // 0.08 right of and above the camera: cell (5, 9).
    EXPECT_EQ(bar->GetMapPosFromWorld(cam + eng::Vec2(0.08f, 0.08f)), Cell(5, 9));
    bar->PlaceBlockAt(cam + eng::Vec2(0.08f, 0.08f), false);
    EXPECT_EQ(TileAt(5, 9), bar->tile);
    EXPECT_TRUE(HasCollider(5, 9));

    // 0.5 units to the right from (1, 3): paints at 0, 0.16, 0.32 and 0.48 along it.
    const eng::Vec2 start = At(1, 3);
    bar->PlaceBlockAt(start, false);
    bar->PlaceBlockAt(start + eng::Vec2(0.5f, 0), true);
    for (int x = 1; x <= 4; ++x) EXPECT_EQ(TileAt(x, 3), bar->tile) << x;
    EXPECT_EQ(TileAt(5, 3), nullptr) << "the pointer's own point starts the next step";

    // The eraser clears the cell and the writer rebuilds it and its neighbours.
    bar->SetEraserBrush();
    bar->PlaceBlockAt(At(5, 9), false);
    EXPECT_EQ(TileAt(5, 9), nullptr);
    EXPECT_FALSE(HasCollider(5, 9));
    bar->SetIvyBrush();
    bar->PlaceBlockAt(At(2, 4), false);
    EXPECT_EQ(TileAt(2, 4), bar->indicatorTile);
    EXPECT_FALSE(writer()->grassByPos.Contains({2, 4, 0})) << "a marker is no air to stand in";
}

TEST_F(EditorScene, AStrokeOverTheMarginPaintsTheRingButNothingOfTheNeighbouringScreens) {
    Open();
    // Out of the right wall to beyond the view and back in, then up through the top wall.
    bar->SetEraserBrush();
    Stroke(At(8, 9), At(12, 9));
    EXPECT_EQ(TileAt(8, 9), nullptr);
    EXPECT_EQ(TileAt(10, 9), nullptr) << "the ring is painted: the eraser opens it";
    EXPECT_FALSE(HasCollider(10, 9));
    bar->SetBlockBrush();
    Stroke(At(12, 9), At(8, 9));
    EXPECT_EQ(TileAt(10, 9), bar->tile);
    EXPECT_TRUE(HasCollider(10, 9));
    EXPECT_EQ(TileAt(11, 9), nullptr) << "beyond the ring nothing is written";

    // Row 19 is the next screen's bottom wall: a stroke up to it stops at the top of the ring.
    bar->SetEraserBrush();
    eng::TileBase* above = TileAt(4, 19);
    Stroke(At(4, 16), At(4, 21));
    EXPECT_EQ(TileAt(4, 17), nullptr);
    EXPECT_EQ(TileAt(4, 18), nullptr);
    EXPECT_EQ(TileAt(4, 19), above);
    EXPECT_EQ(TileAt(4, 20), nullptr);
}

TEST_F(EditorScene, StrokesAreUndoneAndRedoneWholeByButtonsAndKeys) {
    Open();
    Stroke(At(1, 5), At(4, 5));
    Stroke(At(1, 7), At(1, 7));
    ASSERT_EQ(TileAt(4, 5), bar->tile);
    ASSERT_EQ(TileAt(1, 7), bar->tile);

    bar->Undo();
    EXPECT_EQ(TileAt(1, 7), nullptr);
    EXPECT_EQ(TileAt(4, 5), bar->tile) << "one undo takes back one stroke";
    bar->Undo();
    for (int x = 1; x <= 4; ++x) EXPECT_EQ(TileAt(x, 5), nullptr) << x;
    EXPECT_FALSE(HasCollider(2, 5));
    bar->Redo();
    for (int x = 1; x <= 4; ++x) EXPECT_EQ(TileAt(x, 5), bar->tile) << x;
    EXPECT_TRUE(HasCollider(2, 5));

    auto press = [this](std::initializer_list<eng::Key> held, eng::Key k) {
        for (eng::Key h : held) e->input.KeyDown(h);
        e->input.KeyDown(k);
        Run(1);
        e->input.KeyUp(k);
        for (eng::Key h : held) e->input.KeyUp(h);
        Run(1);
    };
    press({eng::Key::Ctrl}, eng::Key::Z);
    EXPECT_EQ(TileAt(2, 5), nullptr);
    press({eng::Key::Ctrl}, eng::Key::Y);
    EXPECT_EQ(TileAt(2, 5), bar->tile);
    press({eng::Key::Ctrl}, eng::Key::Z);
    press({eng::Key::Ctrl, eng::Key::Shift}, eng::Key::Z);
    EXPECT_EQ(TileAt(2, 5), bar->tile);
    press({}, eng::Key::Z);
    EXPECT_EQ(TileAt(2, 5), bar->tile) << "Z alone does nothing";

    // A new stroke forgets what was undone.
    bar->Undo();
    Stroke(At(6, 6), At(6, 6));
    EXPECT_FALSE(bar->history.CanRedo());
}

TEST_F(EditorScene, TheModesSwitchTimeTheArchersInputAndPainting) {
    Open();
    GameEngine* hub = GameEngine::e;
    EXPECT_EQ(bar->state, EditorToolBar::EditorState::Paint);
    EXPECT_FALSE(bar->inPlay());
    bar->SetBlockBrush();
    EXPECT_TRUE(hub->isInMenu()) << "painting stops game time";

    bar->TogglePlayPause();
    EXPECT_EQ(bar->state, EditorToolBar::EditorState::Play);
    EXPECT_TRUE(bar->inPlay());
    EXPECT_FALSE(hub->isInMenu());
    bar->PlaceBlock(At(3, 3), bar->tile);
    EXPECT_EQ(TileAt(3, 3), nullptr) << "nothing is painted in play";

    // Window mode from play: paused, every frame off.
    Frame(Helpers::Direction::down)->functioning = true;
    bar->ToggleEditWindowMode();
    EXPECT_EQ(bar->state, EditorToolBar::EditorState::Window);
    EXPECT_FALSE(bar->inPlay());
    EXPECT_TRUE(hub->isInMenu());
    EXPECT_FALSE(Frame(Helpers::Direction::down)->functioning);
    bar->PlaceBlockAt(At(3, 3), false);
    EXPECT_EQ(TileAt(3, 3), nullptr) << "painting needs the paint state";
    // Play turns window mode off.
    bar->TogglePlayPause();
    EXPECT_FALSE(bar->windowMode());
    EXPECT_TRUE(bar->inPlay());
    bar->SetEraserBrush();
    EXPECT_EQ(bar->state, EditorToolBar::EditorState::Paint);
    EXPECT_FALSE(bar->inPlay());
}

TEST_F(EditorScene, PlayBringsTheArcherOntoFreshlyPaintedGround) {
    Open();
    // Ground painted up to row 3: the lowest standing place is on it, where no grass grew yet.
    for (int y = 0; y <= 3; ++y) Stroke(At(0, y), At(10, y));
    bar->TogglePlayPause();
    Archer* archer = GameEngine::e->archer;
    ASSERT_TRUE(archer->object->activeInHierarchy());
    Run(120);
    EXPECT_FALSE(archer->isInFlight());
    ASSERT_NE(archer->contact(), nullptr);
    EXPECT_EQ(bar->GetMapPosFromWorld(archer->contact()->position()), Cell(0, 3));
}
