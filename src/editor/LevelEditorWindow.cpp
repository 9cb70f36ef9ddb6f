/*
 * Cuts and closes window openings in the wall around the active screen, and handles the drag or
 * tap that asks for it. WindowButton turns a drag into Slide, which only moves the frame; Update
 * then sees the changed position and calls UpdateTiles, which fills the whole wall and cuts the
 * opening again at the new place. A tap goes through ToggleWindowFunction instead. Tiles are
 * written through the toolbar's PlaceBlock, so without a toolbar nothing is painted.
 */
#include "editor/LevelEditorWindow.h"

#include <algorithm>

#include "editor/EditorToolBar.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/ui/UIImage.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "world/ScreenWriter.h"

namespace Lyren {

using Dir = Helpers::Direction;

// Points from the frame's wall into the screen, so a frame facing down belongs to the top wall.
eng::Vec3 LevelEditorWindow::vectorDirection() const {
    switch (direction) {
        case Dir::up:
            return {0, 1, 0};
        case Dir::down:
            return {0, -1, 0};
        case Dir::left:
            return {-1, 0, 0};
        case Dir::right:
            return {1, 0, 0};
    }
    return {};
}

// Degrees that turn the opening's pattern, which is laid out for a frame facing down, towards
// direction.
float LevelEditorWindow::rotation() const {
    switch (direction) {
        case Dir::up:
            return 180;
        case Dir::down:
            return 0;
        case Dir::left:
            return 270;
        case Dir::right:
            return 90;
    }
    return 0;
}

eng::Vec3 LevelEditorWindow::framePosition() const {
    eng::Vec3 c;
    if (eng::Camera* cam = GameEngine::camera()) c = cam->object->position();
    return {c.x + object->localPosition.x, c.y + object->localPosition.y, 0};
}

eng::Vec3 LevelEditorWindow::CellCentre(int column, int row) const {
    ScreenWriter* w = toolBar ? toolBar->writer() : nullptr;
    eng::Vec3 p = w ? w->object->position() : eng::Vec3{};
    return p +
           eng::Vec3((float(column) + 0.5f) * Block::size, (float(row) + 0.5f) * Block::size, 0);
}

// Closes the wall behind a frame facing dir: up fills row -1 under the screen, left fills column
// Screen::w. Pass the frame's own direction, because EraseOldWindows steps inwards along that and
// not along dir.
void LevelEditorWindow::FillWalls(Dir dir) {
    if (!toolBar) return;
    auto ground = [this](int column, int row) {
        const eng::Vec3 at = CellCentre(column, row);
        toolBar->PlaceBlock(eng::Vec2(at), toolBar->GetTileFromKind(Block::Kind::filled));
        EraseOldWindows(at);
    };
    switch (dir) {
        case Dir::up:
            for (int x = 0; x < Screen::w; ++x) ground(x, -1);
            break;
        case Dir::down:
            for (int x = 0; x < Screen::w; ++x) ground(x, Screen::h);
            break;
        case Dir::left:
            for (int y = 0; y < Screen::h; ++y) ground(Screen::w, y);
            break;
        case Dir::right:
            for (int y = 0; y < Screen::h; ++y) ground(-1, y);
            break;
    }
}

void LevelEditorWindow::EraseOldWindows(eng::Vec3 blockPos) {
    if (!toolBar || !toolBar->map()) return;
    const eng::Vec3 inside = blockPos + vectorDirection() * Block::size;
    const eng::Vec3i cell = toolBar->GetMapPosFromWorld(eng::Vec2(inside));
    // Only a window tile is removed, so ground painted just inside the wall stays as it is.
    if (toolBar->windowTile && toolBar->map()->GetTile(cell) == toolBar->windowTile)
        toolBar->PlaceBlock(eng::Vec2(inside), nullptr);
}

void LevelEditorWindow::UpdateTiles() {
    // The wall is filled first, since filling after the cut would close the new opening. The six
    // columns then lie from -2.499 to 2.501 blocks across the frame's middle.
    FillWalls(direction);
    for (int i = 0; i < width; ++i) UpdateWindowColumn({0.501f - 3 + float(i), 0.501f, 0});
}

void LevelEditorWindow::UpdateWindowColumn(eng::Vec3 columnOrigin) {
    if (!toolBar) return;
    const eng::Vec3 here = framePosition();
    // Going inwards, at y 0.501, -0.499 and -1.499 blocks before rotation, the three cells become
    // empty, window tile, empty. The window tile thus lands in the middle one.
    for (int j = 0; j < depth; ++j) {
        eng::Vec2 offset = eng::Vec2(columnOrigin.x, columnOrigin.y - float(j)) * Block::size;
        offset = Helpers::RotateVector(offset, rotation());
        const eng::Vec2 at = eng::Vec2(here) + offset;
        toolBar->PlaceBlock(at, j == 1 ? toolBar->windowTile : nullptr);
    }
}

void LevelEditorWindow::ToggleWindowFunction() {
    const bool was = functioning;
    functioning = !functioning;
    if (was)
        FillWalls(direction);
    else
        UpdateTiles();
}

void LevelEditorWindow::Slide(eng::Vec2 offset) {
    // Movement across the wall is ignored. With slide at 0.32, a frame at 0.30 dragged by 0.05
    // stops at 0.32.
    const bool alongX = direction == Dir::up || direction == Dir::down;
    if (alongX)
        object->localPosition.x = std::clamp(object->localPosition.x + offset.x, -slide, slide);
    else
        object->localPosition.y = std::clamp(object->localPosition.y + offset.y, -slide, slide);
}

void LevelEditorWindow::Update() {
    const eng::Vec3 here = framePosition();
    const bool layerOn = canvas && canvas->activeInHierarchy();
    // framePosition includes the camera's position, so a moved view repaints the opening just as a
    // dragged frame does.
    if (functioning && layerOn && eng::Vec2(here - prevPos).SqrMagnitude() > 0) {
        UpdateTiles();
        windowMoved.Invoke();
    }
    // Updated even when the frame is off or its layer hidden, so moves made then cause no repaint
    // later.
    prevPos = here;
    if (image) image->color = functioning ? onColour : offColour;
}

// ---- the handle -----------------------------------------------------------------------------

void WindowButton::OnUIPointerDown(const eng::PointerData& p) {
    dragged = false;
    timePressed = engine().time.unscaledTime;
    downPos = eng::Vec3(p.position);
    if (window && window->functioning) window->UpdateTiles();
}

void WindowButton::OnDrag(const eng::PointerData& p) {
    dragged = true;
    if (window)
        window->Slide(
            {p.delta.x * GameSystem::pointerScaleX(), p.delta.y * GameSystem::pointerScaleY()});
}

void WindowButton::OnUIPointerUp(const eng::PointerData& p) {
    upPos = eng::Vec3(p.position);
    // One drag event since the press rules out the toggle, even if the pointer came back to where
    // it started.
    if (!dragged && window) window->ToggleWindowFunction();
}

}  // namespace Lyren
