// The level editor's menu: store the screens into the world or into a screen file, share the
// active screen as text, and leave for the screen library with or without storing.
#pragma once

#include <string>

#include "engine/Component.h"

namespace Lyren {

class EditorToolBar;
class ScreenScroller;

class EditorUI : public eng::Component {
  public:
    eng::Object* menu = nullptr;
    eng::Object* menuButton = nullptr;
    std::string libraryScene, editorScene;
    ScreenScroller* scroller = nullptr;
    EditorToolBar* toolBar = nullptr;

    void OpenMenu();
    void CloseMenu();
    void LoadLibrary();
    void Save();
    void SaveAndExit();
    void ExitWithoutSaving();
    // Stores the active screen in its screen file: the one it was opened from, or a new one.
    // Returns the file written, or empty (logged).
    std::string SaveToFile();
    // The active screen as world text in the screens folder's text file; the file written, or
    // empty (logged).
    std::string ExportText();
    // Paints the screen of the text file over the active screen; false (logged) when the file is
    // missing or malformed.
    bool ImportText();
    // Where export writes and import reads.
    static std::string TextPath();

    void OnDestroy() override;
};

}  // namespace Lyren
