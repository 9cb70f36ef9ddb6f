#include "archer/LyrenClone.h"

#include "archer/Archer.h"
#include "engine/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/hub/GameEngine.h"

namespace Lyren {

Archer* LyrenClone::lyren() const {
    return GameEngine::e ? GameEngine::e->archer : nullptr;
}

void LyrenClone::LateUpdate() {
    Archer* a = lyren();
    if (!a || !a->renderer || !renderer) return;
    const eng::Object* source = a->renderer->object;
    renderer->object->SetPosition(source->position());
    renderer->object->localScale = {source->localScale.x < 0 ? -1.f : 1.f, 1, 1};
    renderer->sprite = a->renderer->sprite;
}

}  // namespace Lyren
