/*
 * Each frame copies the drawer's openness into the alpha of a white-tinted image.
 */
#include "editor/DrawBackground.h"

#include "editor/Drawer.h"
#include "engine/ui/UIImage.h"

namespace Lyren {

void DrawBackground::Update() {
    if (!drawer || !image) return;
    image->color = {1, 1, 1, drawer->normalisedState()};
}

}  // namespace Lyren
