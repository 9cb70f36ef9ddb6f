// The screen library: every screen file of the screens folder as a thumbnail on one page.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "world/records/Screen.h"

namespace Lyren {

class ScreenThumb;

class LibrarySceneManager : public eng::Component {
  public:
    std::vector<Screen> screens;
    std::vector<ScreenThumb*> thumbs;
    eng::ObjectTemplate screenThumb;  // builds one thumbnail under the page
    eng::Object* screensPage = nullptr;

    // Lists every ".dat" file of the folder; a file that can't be read is logged and its
    // thumbnail stays without a picture.
    void LoadScreenFiles();
    void Start() override { LoadScreenFiles(); }
};

}  // namespace Lyren
