// The level editor's toolbar: the brushes (ground, climbing marker, eraser), the switch between
// painting, window and play modes, and the painting itself — the cell under the pointer is
// written straight into the scroller's tile map and the active writer rebuilds that cell's and
// its neighbours' colliders, grass and ivy. While painting or placing windows the toolbar is an
// open menu of the scene hub, so game time stands still; in play mode the archer's input is on
// and the freshly painted ground holds it at once. Strokes can be taken back and done again.
#pragma once

#include <vector>

#include "editor/StrokeHistory.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"
#include "world/records/Block.h"

namespace eng {
class Button;
class Object;
class TileBase;
class Tilemap;
}  // namespace eng

namespace Lyren {

class LevelEditorWindow;
class ScreenScroller;
class ScreenWriter;

class EditorToolBar : public eng::Component {
  public:
    enum class EditorState { Paint = 0, Window = 1, Play = 2 };

    EditorState state = EditorState::Paint;
    ScreenScroller* scroller = nullptr;
    eng::Button* blockBrush = nullptr;
    eng::Button* emptyBrush = nullptr;
    eng::Button* indicatorBrush = nullptr;
    eng::Button* playPauseButton = nullptr;
    eng::Object* playerInput = nullptr;  // the archer's input surface; on exactly in play mode
    eng::TileBase* tile = nullptr;       // the environment's ground
    eng::TileBase* indicatorTile = nullptr;
    eng::TileBase* windowTile = nullptr;
    eng::TileBase* selectedTile = nullptr;  // the brush; none is the eraser
    eng::SpritePtr playSprite, pauseSprite;
    eng::Vec2 prevBlockPlacedPos;
    eng::Vec2 prevPos;
    eng::Object* windowsTransform = nullptr;
    std::vector<LevelEditorWindow*> windows;
    eng::Object* toolbarCanvas = nullptr;  // the toolbar's own layer, hidden during a stroke
    eng::Object* windowCanvas = nullptr;   // the window frames' layer, on in window mode

    // Where the toolbar stands (its local height) and when it gets out of the archer's way.
    float dodgeHeight = 1.12f;
    float dodgeReach = Block::size;

    eng::ClipPtr a_brush, a_play, a_pause, a_undo, a_window;

    // The strokes painted on the active screen.
    StrokeHistory history;

    ScreenWriter* writer() const;
    eng::Tilemap* map() const;

    void SetBlockBrush();
    void SetIvyBrush();
    void SetEraserBrush();
    void SetTransformTool() {}
    void ToggleEditWindowMode();
    void TogglePlayPause();
    void PlayPause(bool val);
    void SetState(EditorState newState);
    void SetInputActive(bool active);
    void ToggleUI(bool enabled);

    void PlaceBlockFromMousePos(bool drag);
    // The same for a pointer at `pointer` (world position).
    void PlaceBlockAt(eng::Vec2 pointer, bool drag);
    void PlaceBlock(eng::Vec2 inputPos, eng::TileBase* selected);
    eng::Vec3i GetMapPosFromWorld(eng::Vec2 inputPos) const;
    eng::TileBase* GetTileFromKind(Block::Kind kind) const;
    // Whether a map cell belongs to the active screen or its ring: the only cells painting writes.
    bool IsPaintable(eng::Vec3i cell) const;

    void StartDrawing();
    void FinishDrawing();
    void UpdateWindowTiles();
    void SaveScreenToScriptableWorld();
    void OnCycle();

    // A press on the painting surface starts a stroke, its release ends it.
    void BeginStroke();
    void EndStroke();
    void Undo();
    void Redo();

    bool inPlay() const;
    bool windowMode() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    // Writes one cell and has the active writer rebuild it and its four neighbours.
    void WriteCell(eng::Vec3i cell, eng::TileBase* t);
    void ApplyStroke(const StrokeHistory::Stroke& s, bool undo);
    // The archer comes into the painted screen the first time play starts, or when it isn't on
    // the screen being edited: it drops onto the lowest standing place.
    void BringArcherIn();
    // Grass on every air cell with ground below that has none yet: a freshly closed screen has
    // its ring but no tufts, and the archer stands on tufts.
    void GrowMissingGrass();
    void Play(const eng::ClipPtr& clip) const;
    void HandleKeys();
    void FollowGround();

    bool archerShown_ = false;
    bool listening_ = false;
};

}  // namespace Lyren
