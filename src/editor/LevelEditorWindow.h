// A window frame of the level editor: a movable marker bound to one side of the screen that cuts
// a six-cell window into the wall where it stands. A frame that is on (functioning) rewrites the
// wall whenever it moves; a tap on its handle switches it on or off, a drag moves it along its
// wall.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "frame/Helpers.h"

namespace eng {
class UIImage;
}

namespace Lyren {

class EditorToolBar;
class ScreenScroller;

using WindowEvent = eng::Event<>;

class LevelEditorWindow : public eng::Component {
  public:
    WindowEvent windowMoved;
    ScreenScroller* scroller = nullptr;
    EditorToolBar* toolBar = nullptr;
    bool functioning = false;
    eng::Vec3 prevPos;
    static constexpr int width = 6;
    static constexpr int depth = 3;
    eng::Object* canvas = nullptr;  // the window layer
    Helpers::Direction direction = Helpers::Direction::down;
    eng::UIImage* image = nullptr;
    eng::Rgba onColour{0.3f, 0.55f, 1, 0.5f}, offColour{1, 1, 1, 0.5f};
    // How far from the middle of its wall the frame may be dragged, in world units.
    float slide = 0.32f;

    eng::Vec3 vectorDirection() const;
    float rotation() const;
    // The frame's place in the world: the view's centre plus its offset in the window layer.
    eng::Vec3 framePosition() const;

    void UpdateTiles();
    void FillWalls(Helpers::Direction dir);
    void UpdateWindowColumn(eng::Vec3 columnOrigin);
    void EraseOldWindows(eng::Vec3 blockPos);
    void ToggleWindowFunction();
    // Moves the frame along its wall by a world offset, kept within `slide` of the middle.
    void Slide(eng::Vec2 offset);

    void Start() override { prevPos = framePosition(); }
    void Update() override;

  private:
    // The world centre of local cell (column, row) of the active screen.
    eng::Vec3 CellCentre(int column, int row) const;
};

// The handle of a frame: a tap toggles it, a drag only moves it.
class WindowButton : public eng::Component {
  public:
    LevelEditorWindow* window = nullptr;
    float timePressed = 0;
    eng::Vec3 downPos, upPos;
    bool dragged = false;

    void OnUIPointerDown(const eng::PointerData& p) override;
    void OnDrag(const eng::PointerData& p) override;
    void OnUIPointerUp(const eng::PointerData& p) override;
};

}  // namespace Lyren
