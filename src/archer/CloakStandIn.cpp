#include "archer/CloakStandIn.h"

#include "frame/hub/GameSystem.h"

namespace Lyren {

void CloakStandIn::SetNewColour(CloakColour c) {
    colour = c;
    if (!GameSystem::system) return;
    GameSystem::system->saveData.cloakColour = c;
    GameSystem::Save();
}

}  // namespace Lyren
