// The eagle's authored tuning: what turns a scene object into the eagle that guards the cages.
#pragma once

#include <string>

namespace eng {
class Object;
}

namespace Lyren {

class Eagle;

namespace EagleContent {

// Gives `o` the eagle's renderer, animator, kinematic body, solid collider, audio source and the
// Eagle itself, tuned by assets/<file>: speed, the slow-motion and flash curves, the sheets and
// their frame rates, the sounds, the collider, the physics layer and the sorting layer. Links are
// made with `o` switched off, and it is left on or off as it was. A sheet or sound that isn't
// there yet is named in one logged line and left out: the eagle works without it, showing or
// sounding nothing where it would be.
Eagle* Configure(eng::Object& o, const std::string& file = "creatures/eagle.json");

}  // namespace EagleContent
}  // namespace Lyren
