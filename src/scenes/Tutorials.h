// The game scene's small teaching aids: the guided jump behind its button in a corner of the
// view, and the staged first meeting with the merchant (tuned by
// assets/generation/tutorials.json).
#pragma once

#include "engine/Engine.h"

namespace Lyren {

class Automation;
class GameEngine;
class RavenTutorial;
class Tutorial;

namespace Scenes {
struct TutorialParts {
    Tutorial* guidedJump = nullptr;
    RavenTutorial* merchant = nullptr;
};
TutorialParts BuildTutorials(eng::Engine& e, GameEngine& hub, Automation* automation);
// The guided jump alone, played by `hub`'s sequence player.
Tutorial* BuildGuidedJump(eng::Engine& e, GameEngine& hub, Automation* automation);
}  // namespace Scenes

}  // namespace Lyren
