/*
 * Takes the sprite's order at the start as its base, then rewrites that order on every update from
 * the object's height.
 */
#include "world/scenery/SortingOrderHandler.h"

#include "engine/Object.h"
#include "engine/render/SpriteRenderer.h"

namespace Lyren {

void SortingOrderHandler::Start() {
    if (!sprite) sprite = object->GetComponent<eng::SpriteRenderer>();
    if (sprite) orderOffset = sprite->sortingOrder;
}

void SortingOrderHandler::Update() {
    if (sprite) sprite->sortingOrder = OrderAt(orderOffset, object->position().y);
}

}  // namespace Lyren
