// The story tutorial's scene: a short level of pages side by side (assets/tutorial/level.world,
// one screen a page, left to right) that the view follows page by page, with the parts of the
// story wired to its coordinator, all placed and tuned by assets/tutorial/tutorial.json.
#pragma once

#include "engine/Engine.h"

namespace Lyren {

class TutorialSequenceManager;

namespace Scenes {
TutorialSequenceManager* BuildTutorialScene(eng::Engine& e);
}

}  // namespace Lyren
