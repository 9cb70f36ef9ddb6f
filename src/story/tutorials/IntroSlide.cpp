#include "story/tutorials/IntroSlide.h"

#include "archer/Archer.h"
#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "frame/hub/GameEngine.h"
#include "story/SequencePlayer.h"

namespace Lyren {

void IntroSlide::PrepareForSequence() {
    if (lyren) lyren->ForceJump(startPos, endPos, power);
    preparedForSequence_ = true;
}

void IntroSlide::OnTriggerEnter(eng::Collider* other) {
    if (triggered_ || !GameEngine::IsArcher(other)) return;
    triggered_ = true;
    PrepareForSequence();
    if (collider) collider->SetEnabled(true);
    slideTriggered.Invoke();
}

void IntroSlide::Update() {
    if (!preparedForSequence_ || !sequence || finishedSequence_) return;
    if (!lyren || lyren->isInFlight()) return;
    // Set down on the very spot the sequence was staged for, wherever the throw came to rest.
    lyren->object->SetPosition({endPos.x, endPos.y, lyren->object->position().z});
    lyren->SetAnchorPosition(endPos);
    if (player) player->BeginSequence(sequence, false);
    finishedSequence_ = true;
}

}  // namespace Lyren
