#include "story/tutorials/TutorialStoryExit.h"

#include "frame/hub/GameEngine.h"

namespace Lyren {

void TutorialStoryExit::OnTriggerEnter(eng::Collider* other) {
    if (GameEngine::IsArcher(other)) storyExit.Invoke();
}

}  // namespace Lyren
