// Window frames cutting their openings into the outer wall, and the sliding drawer.
#include "EditorFixture.h"
#include "editor/Drawer.h"

using namespace Lyren;

namespace {
// Covers columns -1 to Screen::w inclusive, so the side-wall cells just outside the screen count
// too. Each comparison adds 0 or 1, and a row without window tiles gives 0.
int WindowsInRow(EditorScene& s, int row) {
    int n = 0;
    for (int x = -1; x <= Screen::w; ++x) n += s.TileAt(x, row) == s.bar->windowTile;
    return n;
}
}  // namespace

TEST_F(EditorScene, ATopFrameCutsSixCellsOfTheTopWallAndClosesThemAgainWhenSwitchedOff) {
    Open();
    bar->ToggleEditWindowMode();
    // The direction is the way the frame faces into the screen, not the side it stands on: down
    // gives the top wall, just as right gives the left wall and up the bottom one in the tests
    // below.
    LevelEditorWindow* top = Frame(Helpers::Direction::down);
    ASSERT_NE(top, nullptr);
    // Row 17 lies just inside the wall row 18. It is filled first so that the cut has something to
    // clear; on an empty row the nullptr expectation below would hold even if the cut never
    // reached inwards.
    for (int x = 0; x < Screen::w; ++x) bar->PlaceBlock(eng::Vec2(At(x, 17)), bar->tile);
    // Read before the toggle and compared as it stands, so the check works whether or not a tile
    // lies there.
    eng::TileBase* beyond = TileAt(3, 19);

    top->ToggleWindowFunction();
    ASSERT_TRUE(top->functioning);
    // The frame stands in the middle of its wall: columns 2 to 7.
    for (int x = 0; x < Screen::w; ++x) {
        // Six cells starting at 2 end at 2 + 6 - 1 = 7. Columns 1 and 8 must keep tile and
        // collider, which catches an opening that is a cell too wide or shifted.
        const bool cut = x >= 2 && x <= 7;
        EXPECT_EQ(TileAt(x, 18), cut ? bar->windowTile : bar->tile) << x;
        EXPECT_EQ(HasCollider(x, 18), !cut) << x;
        EXPECT_EQ(TileAt(x, 17), cut ? nullptr : bar->tile) << "inside, x " << x;
    }
    EXPECT_EQ(TileAt(3, 19), beyond) << "the next screen's wall is its own";

    top->ToggleWindowFunction();
    EXPECT_FALSE(top->functioning);
    for (int x = 0; x < Screen::w; ++x) {
        EXPECT_EQ(TileAt(x, 18), bar->tile) << x;
        EXPECT_TRUE(HasCollider(x, 18)) << x;
    }
    EXPECT_EQ(WindowsInRow(*this, 17), 0);
}

TEST_F(EditorScene, AFunctioningFrameDraggedAlongItsWallTakesItsWindowAlong) {
    Open();
    bar->ToggleEditWindowMode();
    LevelEditorWindow* left = Frame(Helpers::Direction::right);  // works on the left wall
    ASSERT_NE(left, nullptr);
    left->ToggleWindowFunction();
    Run(1);
    // Reads the tiles afresh at every call and goes upwards, so front() is the lowest open row and
    // back() the highest.
    auto cutRows = [this] {
        std::vector<int> rows;
        for (int y = 0; y < Screen::h; ++y)
            if (TileAt(-1, y) == bar->windowTile) rows.push_back(y);
        return rows;
    };
    const std::vector<int> before = cutRows();
    ASSERT_EQ(before.size(), 6u);

    // Slide takes a distance, not a cell count, hence the factor Block::size. A window whose
    // lowest row was 6 would now start at row 10.
    left->Slide({0, 4 * Block::size});
    Run(2);
    const std::vector<int> after = cutRows();
    ASSERT_EQ(after.size(), 6u);
    EXPECT_EQ(after.front(), before.front() + 4);
    for (int y = 0; y < Screen::h; ++y) {
        // Checked in both directions: rows newly covered by the window have lost their collider
        // and rows it left have it back. The count of six tiles alone wouldn't show a collider
        // left wrong.
        const bool cut = std::find(after.begin(), after.end(), y) != after.end();
        EXPECT_EQ(HasCollider(-1, y), !cut) << "the cells left are ground again, row " << y;
    }
    // The slide stops at the end of the wall.
    left->Slide({0, 10});
    Run(2);
    EXPECT_EQ(cutRows().back(), Screen::h - 1);

    // A frame that is off writes nothing when it moves.
    left->ToggleWindowFunction();
    // The list would be empty from the toggle alone; moving the frame afterwards shows that the
    // slide doesn't cut the opening again.
    left->Slide({0, -1});
    Run(2);
    EXPECT_TRUE(cutRows().empty());
}

TEST_F(EditorScene, ATapOnAFramesHandleTogglesItAndADragOnlyMovesIt) {
    Open();
    bar->ToggleEditWindowMode();
    LevelEditorWindow* bottom = Frame(Helpers::Direction::up);
    auto* handle = bottom->object->GetComponentInChildren<WindowButton>();
    ASSERT_NE(handle, nullptr);
    eng::PointerData p;
    handle->OnUIPointerDown(p);
    handle->OnUIPointerUp(p);
    EXPECT_TRUE(bottom->functioning);
    EXPECT_EQ(WindowsInRow(*this, -1), 6);
    // This second press differs from the tap above only by the OnDrag between down and up. If the
    // release toggled here as well, the frame would be switched off and the next expectation would
    // fail.
    handle->OnUIPointerDown(p);
    p.delta = {16, 0};
    handle->OnDrag(p);
    handle->OnUIPointerUp(p);
    EXPECT_TRUE(bottom->functioning);
    EXPECT_GT(bottom->object->localPosition.x, 0);
}

TEST_F(EditorScene, ADrawerClosedWhileOpeningSlidesBackFromWhereItIs) {
    Open();
    auto drawers = e->FindComponents<Drawer>();
    ASSERT_FALSE(drawers.empty());
    Drawer* d = drawers.front();
    EXPECT_FALSE(d->isOpen());
    EXPECT_FLOAT_EQ(d->normalisedState(), 0);
    // Game time stands still while painting; the drawer runs on the real clock.
    bar->SetBlockBrush();
    d->Open(false);
    Run(6);
    const float midway = d->normalisedState();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 1);
    d->Close(false);
    // No frame runs between Close and this reading, so a slide that restarted from the fully open
    // place would show up here as 1.
    EXPECT_FLOAT_EQ(d->normalisedState(), midway) << "the slide back starts where the panel is";
    Run(5);
    EXPECT_LT(d->normalisedState(), midway);
    // With the 5 frames before, closing gets 25 frames, as many as the full opening further down.
    // The content canvas must be inactive once the state is back at 0.
    Run(20);
    EXPECT_FLOAT_EQ(d->normalisedState(), 0);
    EXPECT_FALSE(d->contentCanvases.front()->activeSelf());
    d->Toggle();
    Run(25);
    EXPECT_FLOAT_EQ(d->normalisedState(), 1);
    EXPECT_TRUE(d->contentCanvases.front()->activeSelf());
}
