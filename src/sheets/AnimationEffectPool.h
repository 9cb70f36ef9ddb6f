// Short effect animations (dust puffs, skids, flashes) spawned where a sheet's "Effect" boxes
// say, and recycled: an effect goes back to the pool by itself when its sheet has ended. Ghosts
// are still copies of a renderer's current sprite, given back by whoever spawned them.
#pragma once

#include <map>
#include <string>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Math.h"
#include "sheets/Sheet.h"

namespace Lyren {
class ObjectPool;
}
namespace eng {
class SpriteRenderer;
}

namespace Vanta {

class BoxAnimator;

class AnimationEffectPool : public eng::Component {
  public:
    static AnimationEffectPool* current;

    // An effect: a root with a BoxAnimator and one child with the sprite renderer. A ghost: a
    // root and one child with a sprite renderer. Both default to those shapes when left unset.
    eng::ObjectTemplate animationEffectPrefab;
    eng::ObjectTemplate ghostEffectPrefab;

    const Sheet* s_step_dust = nullptr;
    const Sheet* s_skid_dust = nullptr;
    const Sheet* s_jump_dust = nullptr;
    const Sheet* s_guard_flash = nullptr;
    const Sheet* s_diamond_flare = nullptr;
    const Sheet* s_wind_Flare = nullptr;
    const Sheet* s_discharge = nullptr;
    const Sheet* s_feather_puff = nullptr;
    const Sheet* s_anvil_sparks = nullptr;
    const Sheet* s_trinket_sparkle = nullptr;
    // Direction sheets, for owners that want them; the effect names don't use them.
    const Sheet* s_direction_up = nullptr;
    const Sheet* s_direction_upRight = nullptr;
    const Sheet* s_direction_right = nullptr;
    const Sheet* s_direction_downRight = nullptr;
    const Sheet* s_direction_down = nullptr;
    const Sheet* s_direction_downLeft = nullptr;
    const Sheet* s_direction_left = nullptr;
    const Sheet* s_direction_upLeft = nullptr;

    // One row of the effect table (assets/tuning/sheets_effects.json).
    struct Effect {
        const Sheet* AnimationEffectPool::*sheet = nullptr;
        float rate = 12;
        bool lockToParent = false, flipHorizontal = false, flipVertical = false;
    };
    std::map<std::string, Effect> effects;
    std::string sortingLayerName = "Character";
    int sortingOrder = 2;

    void ApplyEffects(BoxAnimator* anim);
    // Looks `s` up in the effect table and spawns it; unknown names spawn nothing (null).
    eng::Object* FindEffect(const std::string& s, eng::Vec3 offset, eng::Object* parent);

    eng::Object* SpawnEffect(const Sheet* animation, eng::Vec3 position, eng::Object* parent);
    eng::Object* SpawnEffect(const Sheet* animation, eng::Vec3 position, eng::Object* parent,
                             float frameRate);
    eng::Object* SpawnEffect(const Sheet* animation, eng::Vec3 offset, eng::Object* parent,
                             bool lockToParent, bool flipHorizontal, bool flipVertical,
                             float frameRate);
    eng::Object* SpawnEffect(const Sheet* animation, eng::Vec3 offset, eng::Object* parent,
                             bool lockToParent, bool flipHorizontal, bool flipVertical,
                             float frameRate, const std::string& sortingLayerName_,
                             int sortingOrder_);
    void SetNextHitstop(float f) {
        nextHitstopVal = f;
        hitstopNext = true;
    }
    void Despawn(eng::Object* t);

    eng::Object* SpawnGhostEffect(eng::SpriteRenderer* parentRenderer, eng::Vec3 offset,
                                  eng::Object* parent, bool lockToParent, bool flipHorizontal,
                                  bool flipVertical);
    void DespawnGhost(eng::Object* t);

    // Effect objects parked for reuse, and those out in the scene.
    size_t FreeEffects() const;
    size_t FreeGhosts() const;
    size_t EffectsOut() const;

    // The table and the sheets from the tuning file; false (logged) when it is missing or bad.
    bool LoadTable(const std::string& assetPath = "tuning/sheets_effects.json");

    static eng::ObjectTemplate DefaultEffectTemplate();
    static eng::ObjectTemplate DefaultGhostTemplate();

    void Awake() override;
    void OnDestroy() override;

  private:
    void Place(eng::Object* t, eng::Vec3 offset, eng::Object* parent, bool lockToParent);

    Lyren::ObjectPool* effectPool_ = nullptr;  // the free effects queue
    Lyren::ObjectPool* ghostPool_ = nullptr;   // the free ghosts queue
    bool hitstopNext = false;
    float nextHitstopVal = 0;
};

}  // namespace Vanta
