/*
 * Runs the level editor's toolbar: it turns pointer strokes into tiles on the active screen and
 * switches between painting, placing windows and play. A stroke goes from PlaceBlockAt through
 * PlaceBlock, which checks and records it, to WriteCell, which changes the map; undo and redo
 * enter at WriteCell. PlayPause does the work of each mode change, and the brushes call it before
 * they set their own state. The stroke history belongs to one screen and is cleared when the
 * scroller cycles to another.
 */
#include "editor/EditorToolBar.h"

#include <algorithm>
#include <cmath>

#include "archer/Archer.h"
#include "editor/LevelEditorWindow.h"
#include "editor/TileButton.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/CompositeCollider2D.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIImage.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "world/ScreenMargins.h"
#include "world/ScreenScroller.h"
#include "world/ScreenWriter.h"

namespace Lyren {

namespace {
constexpr eng::Vec3i kNeighbours[] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}};
// Below this squared distance the pointer has not moved since the last paint.
constexpr float kSamePoint = 1e-10f;

// Without a sprite the button keeps its present picture. The image is looked for on a child named
// Face, then on one named Icon, then on the button itself.
void ShowSprite(eng::Button* b, const eng::SpritePtr& s) {
    if (!b || !s) return;
    // A framed button shows the picture on its face, over the frame.
    eng::Object* face = b->object->Find("Face");
    if (!face) face = b->object->Find("Icon");
    if (auto* img = (face ? face : b->object)->GetComponent<eng::UIImage>()) img->sprite = s;
}
}  // namespace

// Asked for at each use and not stored, because cycling changes which screen is active.
ScreenWriter* EditorToolBar::writer() const {
    return scroller ? scroller->activeScreen() : nullptr;
}

eng::Tilemap* EditorToolBar::map() const {
    return scroller ? scroller->map : nullptr;
}

// Play mode is read from the archer's input object, not from `state`, so switching that object is
// what really starts or stops play.
bool EditorToolBar::inPlay() const {
    return playerInput && playerInput->activeSelf();
}

bool EditorToolBar::windowMode() const {
    return windowCanvas && windowCanvas->activeSelf();
}

void EditorToolBar::Awake() {
    // The archer's input is on only in play mode; the editor opens on painting.
    if (playerInput) playerInput->SetActive(false);
}

void EditorToolBar::Start() {
    if (!toolbarCanvas) toolbarCanvas = object;
    if (!tile && writer()) tile = writer()->ruleTile();
    ShowSprite(blockBrush, TileSprite(tile));
    if (!selectedTile) selectedTile = tile;
    if (scroller) {
        scroller->cycleUp.AddListener(this, [this] { OnCycle(); });
        scroller->cycleDown.AddListener(this, [this] { OnCycle(); });
    }
    for (LevelEditorWindow* w : windows)
        if (w) w->windowMoved.AddListener(this, [this] { UpdateWindowTiles(); });
    listening_ = true;
}

// Does nothing unless Start has added the listeners. The stored pointers may be stale by now, so
// they are only compared with the components the engine still finds and not followed.
void EditorToolBar::OnDestroy() {
    if (!listening_) return;
    listening_ = false;
    // A scene load may have taken the scroller and the frames first; their events went with them.
    for (ScreenScroller* s : engine().FindComponents<ScreenScroller>(true))
        if (s == scroller) {
            s->cycleUp.RemoveListener(this);
            s->cycleDown.RemoveListener(this);
        }
    for (LevelEditorWindow* w : engine().FindComponents<LevelEditorWindow>(true))
        if (std::find(windows.begin(), windows.end(), w) != windows.end())
            w->windowMoved.RemoveListener(this);
}

void EditorToolBar::Play(const eng::ClipPtr& clip) const {
    if (clip && GameSystem::system) GameSystem::system->PlayClip(clip);
}

// ---- brushes and modes ----------------------------------------------------------------------

void EditorToolBar::SetBlockBrush() {
    if (!tile && writer()) tile = writer()->ruleTile();
    selectedTile = tile;
    PlayPause(false);
    state = EditorState::Paint;
    Play(a_brush);
}

void EditorToolBar::SetIvyBrush() {
    // The same tile that GetTileFromKind gives for a `solution` block.
    selectedTile = indicatorTile;
    PlayPause(false);
    state = EditorState::Paint;
    Play(a_brush);
}

void EditorToolBar::SetEraserBrush() {
    // A null tile is the eraser: painting it clears the cell.
    selectedTile = nullptr;
    PlayPause(false);
    state = EditorState::Paint;
    Play(a_brush);
}

// Turning play on sets `state` itself; turning it off leaves `state` to the caller, which is why
// callers assign theirs afterwards.
void EditorToolBar::PlayPause(bool val) {
    Archer* archer = scroller ? scroller->lyren : nullptr;
    if (engine().time.timeScale == 1 && archer && archer->object->activeInHierarchy())
        archer->RecalculateTrajectory();
    ShowSprite(playPauseButton, val ? pauseSprite : playSprite);
    SetInputActive(val);
    if (!val) {
        // While play is off the toolbar counts as an open menu in the hub; starting play takes it
        // out again.
        if (GameEngine::e) GameEngine::e->AddMenu(object);
        return;
    }
    // Grass and collider geometry are brought up to date before the archer comes in, so that she
    // drops onto the ground as it is now painted.
    if (ScreenWriter* w = writer()) {
        GrowMissingGrass();
        if (w->compositeCollider) w->compositeCollider->GenerateGeometry();
    }
    BringArcherIn();
    if (GameEngine::e) GameEngine::e->RemoveMenu(object);
    state = EditorState::Play;
}

void EditorToolBar::TogglePlayPause() {
    const bool play = !inPlay();
    PlayPause(play);
    Play(play ? a_play : a_pause);
    // Play is already on here, and the nested call returns as soon as it has hidden the window
    // canvas, so the two toggles don't call each other in a circle.
    if (play && windowMode()) ToggleEditWindowMode();
}

void EditorToolBar::SetState(EditorState newState) {
    if (newState == EditorState::Paint || newState == EditorState::Window) PlayPause(false);
    state = newState;
}

void EditorToolBar::SetInputActive(bool active) {
    if (playerInput) playerInput->SetActive(active);
}

void EditorToolBar::ToggleUI(bool enabled) {
    if (toolbarCanvas) toolbarCanvas->SetActive(enabled);
}

void EditorToolBar::ToggleEditWindowMode() {
    if (!windowCanvas) return;
    windowCanvas->SetActive(!windowCanvas->activeSelf());
    Play(a_window);
    if (!windowCanvas->activeSelf()) return;
    // Frames start out inert each time the mode opens; UpdateWindowTiles passes over a frame until
    // it is functioning.
    for (LevelEditorWindow* w : windows)
        if (w) w->functioning = false;
    // Stops play with its pause sound. The nested toggle has play off, so it doesn't close the
    // window canvas just opened.
    if (inPlay()) TogglePlayPause();
    PlayPause(false);
    state = EditorState::Window;
}

void EditorToolBar::OnCycle() {
    if (windowMode()) ToggleEditWindowMode();
    // The strokes were painted on the screen that was left.
    history.Clear();
}

// ---- painting -------------------------------------------------------------------------------

eng::Vec3i EditorToolBar::GetMapPosFromWorld(eng::Vec2 p) const {
    // Without a camera the view is taken as centred on the world's origin.
    eng::Vec2 c;
    if (eng::Camera* cam = GameEngine::camera()) c = eng::Vec2(cam->object->position());
    const eng::Vec2 r = GameSystem::res();
    const float s = GameSystem::pxScale;
    const int level = scroller ? scroller->levelIndex : 0;
    // Column 0 begins half a block and 0.02 units in from the view's left edge. Flooring, where a
    // cast alone would round towards zero, puts a point just left of it in column -1 and not in
    // column 0.
    const int column =
        int(std::floor((p.x - c.x + s * r.x / 2 - 0.02f - 0.5f * Block::size) / Block::size));
    // Rows begin one block above the view's bottom edge: a point 3.4 blocks up gives 2.4, so row
    // 2. Each level then adds a whole screen's height, since the screens share one map.
    const int row = int(std::floor((p.y - c.y + s * r.y / 2 - Block::size) / Block::size)) +
                    Screen::totalH * level;
    return {column, row, 0};
}

bool EditorToolBar::IsPaintable(eng::Vec3i cell) const {
    ScreenWriter* w = writer();
    return w && map() && ScreenWriter::IsInMapBounds(cell - w->mapOrigin());
}

// Kinds without a tile of their own give null, which clears a cell when written.
eng::TileBase* EditorToolBar::GetTileFromKind(Block::Kind kind) const {
    switch (kind) {
        case Block::Kind::filled:
            return tile;
        case Block::Kind::window:
            return windowTile;
        case Block::Kind::solution:
            return indicatorTile;
        default:
            return nullptr;
    }
}

// The cell's four side neighbours are refreshed with it, the diagonal ones are not. Nothing is
// recorded here, so undo and redo can write through it without adding to the history.
void EditorToolBar::WriteCell(eng::Vec3i cell, eng::TileBase* t) {
    ScreenWriter* w = writer();
    eng::Tilemap* m = map();
    if (!w || !m) return;
    m->SetTile(cell, t);
    w->RefreshTile(cell);
    for (eng::Vec3i d : kNeighbours) w->RefreshTile(cell + d);
}

void EditorToolBar::PlaceBlock(eng::Vec2 inputPos, eng::TileBase* selected) {
    if (inPlay()) return;
    // The world's ground may have changed since the last frame. FollowGround then replaces `tile`,
    // and the argument would still be the old one, so it is read again.
    if (selected && selected == tile) {
        FollowGround();
        selected = tile;
    }
    const eng::Vec3i cell = GetMapPosFromWorld(inputPos);
    // Cells beyond the ring belong to the neighbouring screens, whose writers would never
    // rebuild them: a tile there would stand without its collider.
    if (!IsPaintable(cell)) return;
    // Recorded before the write, while the map still holds the tile that undo must bring back.
    history.Record(cell, map()->GetTile(cell), selected);
    WriteCell(cell, selected);
}

void EditorToolBar::PlaceBlockFromMousePos(bool drag) {
    PlaceBlockAt(GameSystem::mouseWorldPos(), drag);
}

void EditorToolBar::PlaceBlockAt(eng::Vec2 pointer, bool drag) {
    if (state != EditorState::Paint) return;
    const eng::Vec2 prev = prevBlockPlacedPos;
    // A fresh press, or a pointer that hasn't moved, paints one cell; this also keeps the division
    // by `d` below away from zero.
    if (!drag || (pointer - prev).SqrMagnitude() < kSamePoint) {
        PlaceBlock(pointer, selectedTile);
    } else {
        // One paint per cell length along the stroke, from the previous point; the pointer's own
        // point starts the next step.
        const float d = eng::Vec2::Distance(pointer, prev) / Block::size;
        // A stroke 2.5 cells long paints at 0, 0.4 and 0.8 of the way, so a fast drag leaves no
        // wide gaps.
        for (int k = 0; float(k) < d; ++k)
            PlaceBlock(prev + (pointer - prev) * (float(k) / d), selectedTile);
    }
    prevBlockPlacedPos = pointer;
}

void EditorToolBar::StartDrawing() {
    if (!inPlay()) ToggleUI(false);
}

void EditorToolBar::FinishDrawing() {
    ToggleUI(true);
}

void EditorToolBar::BeginStroke() {
    history.Begin();
}

void EditorToolBar::EndStroke() {
    history.End();
}

void EditorToolBar::ApplyStroke(const StrokeHistory::Stroke& s, bool undo) {
    // Undo runs backwards because a stroke may cross a cell twice: painted from A to B and then to
    // C, it goes back to B and ends at A. Run forwards it would end at B.
    if (undo) {
        for (auto it = s.rbegin(); it != s.rend(); ++it)
            if (IsPaintable(it->cell)) WriteCell(it->cell, it->before);
    } else {
        for (const auto& c : s)
            if (IsPaintable(c.cell)) WriteCell(c.cell, c.after);
    }
}

void EditorToolBar::Undo() {
    if (inPlay() || !history.CanUndo()) return;
    ApplyStroke(history.Undo(), true);
    Play(a_undo);
}

void EditorToolBar::Redo() {
    if (inPlay() || !history.CanRedo()) return;
    ApplyStroke(history.Redo(), false);
    Play(a_undo);
}

void EditorToolBar::UpdateWindowTiles() {
    ScreenWriter* w = writer();
    if (!w) return;
    // The ring is written afresh; its old colliders go first so that every ring cell keeps one.
    ScreenMargins::ForEachMarginCell(1, [w](eng::Vec3i local) { w->ClearTile(local); });
    // The empty ring comes first and the frames after it, as they write their windows into the
    // ring.
    w->SetupEmptyScreen();
    for (LevelEditorWindow* f : windows)
        if (f && f->functioning) f->UpdateTiles();
}

void EditorToolBar::SaveScreenToScriptableWorld() {
    if (ScreenWriter* w = writer()) w->SaveScreen();
}

// ---- play -----------------------------------------------------------------------------------

void EditorToolBar::GrowMissingGrass() {
    ScreenWriter* w = writer();
    eng::Tilemap* m = map();
    if (!w || !m || !w->ruleTile()) return;
    // The map is addressed by cells of the whole world and `grassByPos` by cells of this screen,
    // so the origin is added for the one and not for the other.
    const eng::Vec3i origin = w->mapOrigin();
    for (int y = 0; y < Screen::h; ++y)
        for (int x = 0; x < Screen::w; ++x) {
            const eng::Vec3i local{x, y, 0};
            if (m->HasTile(origin + local) || w->grassByPos.Contains(local)) continue;
            // Grass needs ground directly beneath it; for the bottom row that is the ring cell
            // below the screen.
            if (m->GetTile(origin + local - eng::Vec3i(0, 1, 0)) == w->ruleTile())
                w->SpawnGrass(local);
        }
}

void EditorToolBar::BringArcherIn() {
    Archer* archer = scroller ? scroller->lyren : nullptr;
    ScreenWriter* w = writer();
    if (!archer || !w) return;
    // The archer stays where she is only if an earlier call placed her and she is still active and
    // in view; the first play therefore always places her.
    const bool onScreen = archerShown_ && archer->object->activeInHierarchy() &&
                          GameEngine::IsInCameraBounds(eng::Vec2(archer->object->position()));
    if (onScreen) return;
    // The lowest standing place of what is painted now; the bottom row stands on the ring.
    eng::Vec2i spot{Screen::w / 2, 0};
    if (!w->WriteToScreen() && w->screen)
        if (auto lowest = w->screen->GetLowestAirAboveGround(0, Screen::h - 1)) spot = *lowest;
    const eng::Vec3 at = w->S2W(eng::Vec2(float(spot.x), float(spot.y))) +
                         eng::Vec3(Block::size / 2, Block::size / 2, 0);
    if (!archer->object->activeSelf()) archer->object->SetActive(true);
    archer->object->SetPosition({at.x, at.y, archer->object->position().z});
    // Whatever she touched at her old place is forgotten before she drops from the new one.
    archer->SetContact(nullptr);
    archer->DropFromPosition();
    archerShown_ = true;
}

// ---- frames and steps -----------------------------------------------------------------------

void EditorToolBar::HandleKeys() {
    const eng::Input& in = engine().input;
    if (!in.GetKey(eng::Key::Ctrl)) return;
    // Redo is tested first, because the plain Z test below would also match Ctrl+Shift+Z.
    if (in.GetKeyDown(eng::Key::Y) || (in.GetKeyDown(eng::Key::Z) && in.GetKey(eng::Key::Shift)))
        Redo();
    else if (in.GetKeyDown(eng::Key::Z))
        Undo();
}

void EditorToolBar::FollowGround() {
    ScreenWriter* w = writer();
    eng::TileBase* ground = w ? w->ruleTile() : nullptr;
    if (!ground || ground == tile) return;
    // Compared before `tile` is replaced: a selected ground brush moves on to the new ground,
    // while a selected ivy brush stays as it is.
    if (selectedTile == tile) selectedTile = ground;
    tile = ground;
    ShowSprite(blockBrush, TileSprite(tile));
}

void EditorToolBar::Update() {
    // The ground brush paints the ground of the world's environment, whichever it is now.
    FollowGround();
    HandleKeys();
    prevPos = eng::Vec2(object->position());
}

void EditorToolBar::FixedUpdate() {
    Archer* archer = scroller ? scroller->lyren : nullptr;
    if (!archer || !archer->movedLastFrame() || engine().time.timeScale == 0) return;
    eng::Vec2 cam;
    if (eng::Camera* c = GameEngine::camera()) cam = eng::Vec2(c->object->position());
    // The toolbar's local height is added to the camera's to compare it with the archer's place in
    // the world.
    const float height = cam.y + object->localPosition.y;
    if (std::abs(archer->object->position().y - height) >= dodgeReach) return;
    // Out of the way: to the opposite edge of the view.
    object->localPosition.y = object->localPosition.y > 0 ? -dodgeHeight : dodgeHeight;
}

}  // namespace Lyren
