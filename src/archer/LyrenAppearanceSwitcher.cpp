#include "archer/LyrenAppearanceSwitcher.h"

#include "archer/Archer.h"
#include "archer/Bow.h"
#include "archer/DyeHandler.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/hub/GameEngine.h"
#include "sheets/BoxAnimator.h"

namespace Lyren {

namespace {

eng::SpriteRenderer* SpriteOf(Archer& a) {
    if (a.animator && a.animator->spriteRenderer) return a.animator->spriteRenderer;
    return a.renderer;
}

}  // namespace

Archer* LyrenAppearanceSwitcher::lyren() const {
    return GameEngine::e ? GameEngine::e->archer : nullptr;
}

void LyrenAppearanceSwitcher::Appear(const Vanta::Sheet* idle, const Vanta::Sheet* jump,
                                     const Vanta::Sheet* land, const Vanta::Sheet* pull,
                                     eng::Vec2 bowRest) {
    Archer* a = lyren();
    if (!a) return;
    a->s_pull = pull;
    a->s_land = land;
    a->s_jump = jump;
    a->s_idle = idle;
    if (a->bow) {
        a->bow->SetOffset(bowRest);
        // A bow being drawn takes its new rest with the next pull; one at rest moves there now.
        if (a->pull() == 0 && a->bow->object)
            a->bow->object->localPosition = {bowRest.x, bowRest.y, a->bow->object->localPosition.z};
    }
}

void LyrenAppearanceSwitcher::AppearAsLyren() {
    Appear(lyrenIdle, lyrenJump, lyrenLand, lyrenPull, lyrenBowOffset);
    showingBram_ = false;
    Archer* a = lyren();
    if (!a) return;
    if (eng::SpriteRenderer* r = SpriteOf(*a)) r->material = lyrenMaterial;
    // Her cloak is dyed through a copy of her material: it comes back in the chosen colour, not
    // in the plain palette of the shared one.
    if (a->cloakDye && lyrenMaterial) a->cloakDye->Wear(lyrenMaterial);
}

void LyrenAppearanceSwitcher::AppearAsBram() {
    Appear(bramIdle, bramJump, bramLand, bramPull, bowOffset);
    showingBram_ = true;
    Archer* a = lyren();
    if (!a) return;
    // The dye takes its own material now if it has not yet, so that dyeing her later (her saved
    // colour in her first frame) never puts her material over Bram's.
    if (a->cloakDye) a->cloakDye->ApplyColour();
    if (eng::SpriteRenderer* r = SpriteOf(*a)) r->material = bramMaterial;
}

void LyrenAppearanceSwitcher::Update() {
    if (!debugKey || !engine().input.GetKeyDown(*debugKey)) return;
    if (showingBram_)
        AppearAsLyren();
    else
        AppearAsBram();
}

}  // namespace Lyren
