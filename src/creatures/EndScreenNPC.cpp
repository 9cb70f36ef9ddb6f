/*
 * Plays the idle sheet each time it is switched on, and on a tap begins the end-of-level sequence
 * if the scroller reports the level finished.
 */
#include "creatures/EndScreenNPC.h"

#include "frame/hub/GameEngine.h"
#include "sheets/BoxAnimator.h"
#include "story/SequencePlayer.h"
#include "world/ScreenScroller.h"

namespace Lyren {

void EndScreenNPC::OnEnable() {
    if (animator && s_idle) animator->Play(s_idle, idleRate, true);
}

void EndScreenNPC::Tap() {
    GameEngine* hub = GameEngine::e;
    if (!hub || !hub->scroller || !hub->scroller->levelFinished()) return;
    if (sequencePlayer && endOfLevelSequence)
        sequencePlayer->BeginSequence(endOfLevelSequence, object, false);
}

}  // namespace Lyren
