/*
 * Turns an emotion into an index, with values outside the enum becoming 0: given two portraits,
 * Sad (5) yields the first.
 */
#include "story/text/DialogueCharacter.h"

namespace Lyren {

eng::SpritePtr DialogueCharacter::GetPortrait(Emotion e) const {
    int i = int(e);
    return GetPortrait(i >= int(Emotion::Neutral) && i <= int(Emotion::Devastated) ? i : 0);
}

eng::SpritePtr DialogueCharacter::GetPortrait(int i) const {
    if (i >= 0 && size_t(i) < portraits.size()) return portraits[size_t(i)];
    return portraits.empty() ? nullptr : portraits.front();
}

}  // namespace Lyren
