// Single screens stored as files in the screens folder of the data directory, one screen per
// file, in the save file's binary format. New screens get the next free "screen <n>.dat".
#pragma once

#include <optional>
#include <string>

#include "world/records/Screen.h"

namespace Lyren {

class ScreenSaveLoader {
  public:
    // The level editor's screen file, when it was opened on one (set by the editor).
    static std::string editorScreenPath;

    // "<data>/Screens/", made when missing.
    static std::string GetAssetPath();
    // The screen in the existing file at `path`; a fresh all-air screen (logged) when the file
    // is missing or isn't a screen.
    static Screen LoadScreen(const std::string& path);
    // The same, with nothing when the file can't be read as a screen.
    static std::optional<Screen> TryLoadScreen(const std::string& path);
    // Stores `screen` in the existing file at `path`, or in a new numbered file when `path` is
    // empty. Returns the file written, or nothing (logged) on failure.
    static std::optional<std::string> SaveScreen(const Screen& screen, const std::string& path);
    // "<folder>screen <n>.dat" for the first n from count + 1 upwards that names no file: a
    // number missing from the sequence must never send a new screen over an old one.
    static std::string NextFreePath(const std::string& folder);
    static std::string NumberedName(int n) { return "screen " + std::to_string(n) + ".dat"; }
};

}  // namespace Lyren
