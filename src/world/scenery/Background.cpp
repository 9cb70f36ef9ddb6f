/*
 * Places a backdrop layer from the scroller's current screen each frame. The position is worked
 * out afresh from the map's origin, not added up, so jumping several screens at once lands it
 * correctly.
 */
#include "world/scenery/Background.h"

#include "engine/Object.h"
#include "engine/audio/AudioSource.h"
#include "engine/tilemap/Tilemap.h"
#include "world/ScreenScroller.h"

namespace Lyren {

namespace {
constexpr eng::Vec3 kFromMap{0.8f, -0.16f, 0};
}

eng::Vec3 Background::gridOrigin() const {
    if (!screen || !screen->map) return object->position();
    return screen->map->object->position() + kFromMap;
}

void Background::Mute() {
    for (eng::AudioSource* s : audioSources)
        if (s) s->mute = true;
}

void Background::Unmute() {
    for (eng::AudioSource* s : audioSources)
        if (s) s->mute = false;
}

void Background::LateUpdate() {
    if (!screen) return;
    const eng::Vec3 origin = gridOrigin();
    const int altitude = screen->world ? screen->world->startingAltitude : 0;
    // Screens count as climbed when levelIndex falls below the starting altitude: from 0 to -4 is
    // 4 screens, which a shift of 0.5 turns into 2 units.
    const float climbed = float(altitude - screen->levelIndex);
    object->SetPosition({origin.x, origin.y + screenShift * climbed, origin.z});
    if (firstScreen) {
        const eng::Vec3 d = object->position() - origin;
        // Squared distance, so the decoration shows only within 0.00001 units of the origin; an
        // exact comparison could fail on float rounding.
        firstScreen->SetActive(d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f);
    }
}

}  // namespace Lyren
