// The caged creature of the screen the archer is on. The archer flying into it frees it: it leaps
// out of its cage, the rescue is announced and written into the world's saved progress, and an
// aggressive kind slows the game for a moment. A play scene has one, moved from cage to cage.
#pragma once

#include "engine/Component.h"
#include "engine/Curve.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"
#include "tweens/SimpleAnimation.h"

namespace eng {
class Collider;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace eng

namespace Lyren {

struct DeerSaveData;
struct ScriptableCreature;

using CreatureEvent = eng::Event<>;

class Creature : public eng::Component {
  public:
    const ScriptableCreature* creature = nullptr;  // its kind, from the library
    eng::Rigidbody2D* body = nullptr;
    eng::Vec2 direction{0.4f, 1};  // of the escape leap
    bool jumped = false;
    float jumpTime = 0;  // frame clock (scaled seconds) of the leap
    eng::SpriteRenderer* renderer = nullptr;
    // The scene's own pictures, for a kind that lacks them.
    eng::SpritePtr idleSprite, jumpSprite, fallSprite;
    float lifeSpan = 2;  // scaled seconds from the leap until it is switched off
    float power = 2;     // speed of the leap, units per second
    bool aggressive = false;
    SimpleAnimation bulletTime;  // the slow motion of a rescue
    eng::Curve curve;            // its shape: the game's speed over the 3 seconds
    eng::ClipPtr successClip;
    eng::SpriteRenderer* shade = nullptr;  // darkens the view while the game is slowed
    DeerSaveData* saveData = nullptr;      // the saved record this creature stands for
    CreatureEvent saved;
    // The kind's waiting pictures play in the cage at this rate (frames per second).
    float idleFrameRate = 4;
    int resets = 0;

    static constexpr float kBulletTimeSeconds = 3;

    // Made ready in its cage again: kinematic, showing its kind, its listeners dropped.
    void Reset();
    void SetCreature(const ScriptableCreature* c);
    // Marks the record rescued and writes the saved progress at once.
    void Save();
    void Jump();
    // Tints the picture with hue `h` (0..1) at saturation 0.65 and full value.
    void SetHue(float h);

    // The header and subline announcing the rescue just made.
    struct RescueTexts {
        std::string header, subline;
    };
    RescueTexts ChooseTexts() const;

    void Awake() override { Reset(); }
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnTriggerEnter(eng::Collider* other) override;

  private:
    void EndBulletTime();
    eng::SpritePtr IdleFrame() const;
    bool slowing_ = false;  // holds the game's time scale
};

// The colour of hue `h` (0..1, wrapping) at saturation 0.65 and value 1.
eng::Rgba CreatureHueColour(float h);

}  // namespace Lyren
