// A screen of the screen library as a way into the level editor: the editor opens on that
// screen's file. A file that could not be read opens nothing, so it is never stored over.
#pragma once

#include <string>

#include "engine/Component.h"

namespace eng {
class Button;
}

namespace Lyren {

class ScreenThumb;

class EditorLink : public eng::Component {
  public:
    std::string scene;  // the editor scene
    eng::Button* button = nullptr;
    ScreenThumb* thumb = nullptr;

    // False (logged) when the thumbnail's file is damaged.
    bool LoadScene();
    void Start() override;
};

}  // namespace Lyren
