// The generated-world viewer: a tower generated from a seed, one screen at a time. Down and Up
// step through its screens, Space generates the tower of the next seed. The seed, the size and
// the look are assets/generation/viewer.json.
#pragma once

#include "engine/Engine.h"

namespace Lyren::Scenes {

inline constexpr const char* kGenerator = "Generator";

void BuildGeneratorScene(eng::Engine& e);

}  // namespace Lyren::Scenes
