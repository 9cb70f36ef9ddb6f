// How the base picture reaches the device's screen, as the stored setting "displaySetting" keeps
// it. The application hub names it GameSystem::DisplaySetting.
#pragma once

namespace Lyren {

enum class DisplaySetting { scalePoint = 0, scaleTri = 1, crop = 2, fit = 3 };

}  // namespace Lyren
