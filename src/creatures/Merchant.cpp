#include "creatures/Merchant.h"

#include "archer/Archer.h"
#include "engine/Object.h"
#include "frame/hub/GameEngine.h"

namespace Lyren {

void Merchant::OnEnable() {
    GameEngine* hub = GameEngine::e;
    if (!hub || !hub->archer) return;
    eng::Vec2 end = hub->archer->getTrajectoryTerminalPosition();
    if (end.SqrMagnitude() < 1e-10f) return;
    object->SetPosition({end.x, end.y, object->position().z});
}

}  // namespace Lyren
