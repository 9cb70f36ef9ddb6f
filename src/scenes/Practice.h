// The practice scene: a few ledges, walls to bounce off, a ring and a one-way tuft of grass,
// where the archer's aiming, flight and landing can be played by hand. Laid out by
// assets/archer/practice.json.
#pragma once

#include "engine/Engine.h"

namespace Lyren::Scenes {

inline constexpr const char* kPractice = "Practice";

// Builds the scene into the current (just loaded) scene; the scene table registers it.
void BuildPracticeScene(eng::Engine& e);

}  // namespace Lyren::Scenes
