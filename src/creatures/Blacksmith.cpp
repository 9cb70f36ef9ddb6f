/*
 * Plays the anvil's looping idle sheet once enabled, then reacts to messages: a frame message
 * applies that frame's effects and properties, and "Strike" sounds the clip.
 */
#include "creatures/Blacksmith.h"

#include "engine/Object.h"
#include "frame/hub/GameSystem.h"
#include "sheets/AnimationEffectPool.h"
#include "sheets/BoxAnimator.h"
#include "sheets/FramePropertyHandler.h"

namespace Lyren {

void Blacksmith::Strike() {
    if (a_anvilStrike && GameSystem::system) GameSystem::system->PlayClip(a_anvilStrike, aSource);
}

void Blacksmith::ApplyFrameProperties(Vanta::BoxAnimator* anim) {
    if (Vanta::AnimationEffectPool::current)
        Vanta::AnimationEffectPool::current->ApplyEffects(anim);
    // The body comes from the linked animator, or from the reporting one when none is linked.
    Vanta::BoxAnimator* own = animator ? animator : anim;
    Vanta::FramePropertyHandler::ApplyFrameProperties(this, anim, own ? own->rigidBody : nullptr,
                                                      object->localScale.x >= 0);
}

void Blacksmith::OnEnable() {
    if (animator && s_idle) animator->Play(s_idle, idleRate, true);
}

bool Blacksmith::OnMessage(std::string_view m, const std::any& arg) {
    if (m == Vanta::BoxAnimator::kFrameMessage) {
        if (auto* const* anim = std::any_cast<Vanta::BoxAnimator*>(&arg))
            ApplyFrameProperties(*anim);
        // A frame message counts as handled even when its argument holds another type, since this
        // cast yields null instead of throwing.
        return true;
    }
    if (m == "Strike") {
        Strike();
        return true;
    }
    return false;
}

}  // namespace Lyren
