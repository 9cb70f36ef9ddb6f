// The way out at the end of the story level: every touch of the archer raises `storyExit`.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace Lyren {

class TutorialStoryExit : public eng::Component {
  public:
    using StoryExitEvent = eng::Event<>;
    StoryExitEvent storyExit;

    void OnTriggerEnter(eng::Collider* other) override;
};

}  // namespace Lyren
