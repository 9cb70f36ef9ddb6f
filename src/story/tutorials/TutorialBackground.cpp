#include "story/tutorials/TutorialBackground.h"

#include "engine/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/camera/GameCamera.h"

namespace Lyren {

eng::SpritePtr TutorialBackground::SpriteForPage(int page) const {
    if (sprites.empty()) return nullptr;
    if (page > 0 && size_t(page) < sprites.size()) return sprites[size_t(page)];
    return sprites.front();
}

void TutorialBackground::LateUpdate() {
    if (!camera) return;
    eng::Vec3 p = object->position();
    object->SetPosition({camera->object->position().x, p.y, p.z});
    if (renderer) renderer->sprite = SpriteForPage(camera->index.x);
}

}  // namespace Lyren
