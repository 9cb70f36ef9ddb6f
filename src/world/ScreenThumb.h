// One screen file of the screen library as a 10 × 18 black-and-white picture: a black pixel for
// each ground block, white for everything else (windows, markers, air).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "world/records/Screen.h"

namespace eng {
class Object;
class Texture;
class UIImage;
}  // namespace eng

namespace Lyren {

class ScreenThumb : public eng::Component {
  public:
    std::string screenPath;
    std::optional<Screen> screen;
    eng::UIImage* renderer = nullptr;
    std::shared_ptr<eng::Texture> texture;
    // Shown over the thumbnail when its file could not be read.
    eng::Object* damagedMark = nullptr;

    // The file could not be read as a screen: it is shown as damaged and never opened.
    bool damaged() const { return !screen; }

    // Remembers the file and screen and draws the picture; without a screen (a file that could
    // not be read) the thumbnail stays without a picture.
    void DisplayScreen(const std::string& path, const Screen* s);
    // The picture's pixel for block (x, y), (0, 0) the lower left; clear without a picture.
    eng::Rgba PixelAt(int x, int y) const;
};

}  // namespace Lyren
