// A speaker of dialogue: a name, one portrait per emotion and the pitch its typing sound plays at.
// Authored once and shared read-only by every event that names it.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Sprite.h"

namespace Lyren {

class DialogueCharacter {
  public:
    enum class Emotion {
        Neutral = 0,
        Happy = 1,
        Keen = 2,
        Angry = 3,
        Confused = 4,
        Sad = 5,
        Devastated = 6,
    };

    std::string characterName;
    std::vector<eng::SpritePtr> portraits;  // in the order of Emotion; the first is the default
    float pitch = 1;

    // The first portrait stands in for any emotion the speaker has no picture of (null when it
    // has none at all).
    eng::SpritePtr GetPortrait(Emotion e) const;
    eng::SpritePtr GetPortrait(int i) const;
};

}  // namespace Lyren
