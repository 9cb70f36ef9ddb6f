#include "creatures/Cage.h"

#include <algorithm>

#include "engine/render/SpriteRenderer.h"
#include "frame/hub/GameSystem.h"
#include "world/records/Block.h"
#include "world/records/Screen.h"

namespace Lyren {

void Cage::SetupScreen(eng::Vec2 localPos) {
    if (!chain) return;
    chain->drawMode = eng::SpriteRenderer::DrawMode::Tiled;
    // A cage above the screen's top (a damaged record) shows no chain rather than one upside down.
    chain->size = {Block::size, std::max(0.f, float(Screen::h) * Block::size - localPos.y)};
}

void Cage::Rattle() {
    GameSystem* sys = GameSystem::system;
    if (sys && a_rattle) sys->PlayClip(a_rattle, sys->SFXSource);
}

float Cage::chainLength() const {
    return chain ? chain->size.y : 0;
}

}  // namespace Lyren
