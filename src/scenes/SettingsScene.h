// The settings scene: frame rate, display mode, music and sound volumes, the four-step erase,
// the privacy policy, the maker's pages and the version, laid out by assets/ui/settings.json.
#pragma once

#include "engine/Engine.h"

namespace Lyren {
class SettingsMenu;
namespace Scenes {
SettingsMenu* BuildSettingsScene(eng::Engine& e);
}
}  // namespace Lyren
