// Carries the screen file chosen in the screen library into the level editor. The path lives
// with the screen files themselves, where the scroller and the writers read it; this is the
// editor's name for it.
#pragma once

#include <string>

#include "world/ScreenSaveLoader.h"

namespace Lyren {

struct EditorToken {
    // The screen file the editor opens and stores back to, or empty for a new screen.
    static inline std::string& screenPath = ScreenSaveLoader::editorScreenPath;
};

}  // namespace Lyren
