/*
 * Clears a contact's reached flag when a collider on the Player layer enters; other layers are
 * ignored.
 */
#include "world/scenery/ResetSwitch.h"

#include "archer/Contact.h"
#include "engine/Engine.h"
#include "engine/physics/Collider.h"

namespace Lyren {

void ResetSwitch::OnTriggerEnter(eng::Collider* other) {
    if (!reset || !other) return;
    if (other->object->layer == engine().layers.NameToLayer("Player")) reset->reached = false;
}

}  // namespace Lyren
