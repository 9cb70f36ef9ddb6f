// A pick-up lying on a screen: the trinket (or any item it is given). Touched, it goes into the
// saved inventory and rises and shrinks away over half a second of game time; then it switches
// itself off, ready to be put down again.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Curve.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"
#include "tweens/SimpleAnimation.h"

namespace eng {
class Collider;
class SpriteRenderer;
}  // namespace eng

namespace Lyren {

struct ShopItem;

class Item : public eng::Component {
  public:
    std::vector<eng::SpritePtr> sprites;  // one is drawn at random each time it is put down
    eng::SpriteRenderer* renderer = nullptr;
    eng::Collider* collider = nullptr;
    eng::Curve curve;                // height offset over the collection
    eng::Curve lightIntensityCurve;  // uniform scale over the collection
    const ShopItem* trinketItem = nullptr;
    eng::ClipPtr collect;
    SimpleAnimation anim;
    eng::Vec3 startPos;
    bool collected = false;
    // The effect that glints where it was picked up (a name of the effect table), if any.
    std::string sparkleEffect;
    int enables = 0;

    static constexpr float kCollectSeconds = 0.5f;

    // The enabling step run before the pick-up is put down (and whenever it is switched on).
    void Prepare();

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider* other) override;

  private:
    void Reset();
    void Sparkle();
};

}  // namespace Lyren
