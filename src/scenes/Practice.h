// The practice scene: a few ledges, walls to bounce off, a ring and a one-way tuft of grass,
// where the archer's aiming, flight and landing can be played by hand. Laid out by
// assets/archer/practice.json.
#pragma once

#include "engine/Engine.h"

namespace Lyren::Scenes {

inline constexpr const char* kPractice = "Practice";

// Registers the scene under kPractice.
void RegisterPractice(eng::Engine& e);
void BuildPracticeScene(eng::Engine& e);

}  // namespace Lyren::Scenes

namespace Lyren {
using Scenes::RegisterPractice;
}
