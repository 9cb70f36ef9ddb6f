// The level editor scene: the screen scroller and its writers over one tile map as in the game,
// the archer (brought in when play starts), the painting surface, the toolbar, the window frames,
// the tile drawer, the mini-map and the editor's menu. Layout and texts are assets/ui/editor.json.
#pragma once

#include "engine/Engine.h"

namespace Lyren {

class EditorToolBar;
class EditorUI;
class ScreenScroller;

struct EditorSceneLinks {
    EditorToolBar* toolBar = nullptr;
    EditorUI* ui = nullptr;
    ScreenScroller* scroller = nullptr;
};

EditorSceneLinks BuildEditorScene(eng::Engine& e);

}  // namespace Lyren
