// Keeps a depth of the backdrop on screen however far it has followed the climb: its picture
// repeats upwards and downwards every `period` units, and the drawn strip of repeats is moved by
// whole periods so that it always covers the camera's view.
#pragma once

#include "engine/Component.h"

namespace eng {
class Object;
}

namespace Lyren {

class Background;

class BackdropWrap : public eng::Component {
  public:
    Background* background = nullptr;  // the depth's follower; without a scroller nothing wraps
    eng::Object* picture = nullptr;    // child drawn tiled, standing on its bottom edge
    float period = 3.2f;               // height of one repeat, in units

    // How far above `depthY` the strip starts so that its first repeat holds `viewBottom`.
    static float StripOffset(float depthY, float viewBottom, float period);

    void LateUpdate() override;
};

}  // namespace Lyren
