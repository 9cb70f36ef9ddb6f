/*
 * Takes a pick-up through one cycle: Prepare arms it, a touch collects it and starts a short
 * tween, and Update moves and scales it by two curves until the tween ends and it goes off. The
 * `collected` flag steers this: it blocks a second touch, lets Update work and makes OnEnable
 * reset a used pick-up.
 */
#include "creatures/Item.h"

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/hub/GameSystem.h"
#include "sheets/AnimationEffectPool.h"

namespace Lyren {

void Item::Prepare() {
    ++enables;
    Reset();
}

void Item::Reset() {
    collected = false;
    if (collider) collider->SetEnabled(true);
    object->localScale = {1, 1, 1};
    // The rise is measured from here, so the object has to stand in its place before the reset.
    startPos = object->position();
    anim = SimpleAnimation(0, 1, kCollectSeconds, SimpleAnimation::Curve::Linear);
    if (renderer && !sprites.empty())
        renderer->sprite = sprites[size_t(eng::Random::Range(0, int(sprites.size())))];
}

void Item::Start() {
    startPos = object->position();
    anim = SimpleAnimation(0, 1, kCollectSeconds, SimpleAnimation::Curve::Linear);
}

void Item::OnEnable() {
    // The placement prepares the pick-up itself just before switching it on.
    if (collected) Reset();
}

void Item::OnTriggerEnter(eng::Collider*) {
    if (collected) return;
    if (collider) collider->SetEnabled(false);
    collected = true;
    anim.Animate(0, 1, true);
    Sparkle();
    GameSystem* sys = GameSystem::system;
    if (!sys) return;
    SaveData& s = sys->saveData;
    // Saved time plus game time since the save: 100 saved, clock at 50, last save at 30 gives 120.
    s.lastTrinketTime = s.saveTime + engine().time.time - GameSystem::timeAtLastSave;
    if (trinketItem) s.inventory.AddItem(*trinketItem, 1);
    sys->PlayClip(collect, sys->SFXSource);
}

void Item::Sparkle() {
    if (!sparkleEffect.empty() && Vanta::AnimationEffectPool::current)
        Vanta::AnimationEffectPool::current->FindEffect(sparkleEffect, object->position(), nullptr);
}

void Item::Update() {
    if (!collected) return;
    if (anim.animating) {
        anim.Update();
        object->SetPosition({startPos.x, startPos.y + curve.Evaluate(anim.value), 0});
        float scale = lightIntensityCurve.Evaluate(anim.value);
        object->localScale = {scale, scale, 1};
    }
    // Tested again because the update above may just have ended the tween.
    if (!anim.animating) {
        SetEnabled(false);
        object->SetActive(false);
    }
}

}  // namespace Lyren
