/*
 * Slides the tiled picture under a backdrop depth so that it follows the view. Moves are whole
 * repeats, so the pattern looks the same before and after one.
 */
#include "world/scenery/BackdropWrap.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/Object.h"
#include "world/scenery/Background.h"

namespace Lyren {

float BackdropWrap::StripOffset(float depthY, float viewBottom, float period) {
    if (period <= 0) return 0;
    // With a period of 3.2, a depth at 0 and the view's bottom at 7, floor(2.19) is 2 and the
    // strip starts at 6.4. Below the depth, -1 gives -3.2.
    return period * std::floor((viewBottom - depthY) / period);
}

void BackdropWrap::LateUpdate() {
    if (!picture || !background || !background->screen) return;
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return;
    const float viewBottom = cam->ViewRect().yMin();
    const float y = object->position().y;
    // The offset is in world units, so the scale is divided out for the local position.
    picture->localPosition.y = StripOffset(y, viewBottom, period) / object->lossyScale().y;
}

}  // namespace Lyren
