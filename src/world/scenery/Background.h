// The environment's backdrop follows the climb: each screen climbed moves it by `screenShift`,
// measured from the place it has at the world's starting altitude. A backdrop is made of several
// of these, one per depth, each with its own shift; the one on the backdrop's root also holds the
// decoration of the starting screen and the environment's ambient sounds.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {
class AudioSource;
class Object;
}  // namespace eng

namespace Lyren {

class ScreenScroller;

class Background : public eng::Component {
  public:
    ScreenScroller* screen = nullptr;  // set by whoever makes the backdrop; none: it stays put
    float screenShift = 0;
    eng::Object* firstScreen = nullptr;
    std::vector<eng::AudioSource*> audioSources;

    // Where the backdrop stands at the starting altitude: the scroller's map + (0.8, -0.16).
    eng::Vec3 gridOrigin() const;

    void Mute();
    void Unmute();

    void LateUpdate() override;
};

}  // namespace Lyren
