#include "archer/FinishLine.h"

#include "frame/hub/GameEngine.h"

namespace Lyren {

void FinishLine::OnTriggerEnter(eng::Collider* other) {
    if (victoryScreen && GameEngine::IsArcher(other)) victoryScreen->FinishLevel();
}

}  // namespace Lyren
