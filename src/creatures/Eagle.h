// The eagle that guards a caged creature. It perches on the cage and squawks now and then; when
// the archer flies into it the game slows for a moment, the eagle flashes, cries out and flies
// off up and away from the archer, and it switches itself off once it is far enough from her.
// The screen's characters are placed by CharacterPlacement, which resets it on each new cage.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Curve.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "engine/audio/AudioClip.h"
#include "tweens/SimpleAnimation.h"

namespace eng {
class AudioSource;
class Collider;
}  // namespace eng
namespace Vanta {
class BoxAnimator;
class Sheet;
}  // namespace Vanta

namespace Lyren {

class Eagle : public eng::Component {
  public:
    enum class EagleState { idle = 0, hurt = 1, fly = 2, swoop = 3 };
    using EagleEvent = eng::Event<>;

    // The state entered before the first frame, and the state now.
    EagleState current = EagleState::idle;
    // Plays the sheets; its body is moved in flight and its renderer carries the flash.
    Vanta::BoxAnimator* animator = nullptr;
    const Vanta::Sheet* s_idle = nullptr;
    const Vanta::Sheet* s_hurt = nullptr;
    const Vanta::Sheet* s_fly = nullptr;
    const Vanta::Sheet* s_swoop = nullptr;
    // Played once over the idle sheet with each squawk the routine sounds.
    const Vanta::Sheet* s_squawk = nullptr;
    // Frames per second of the sheets (the swoop keeps the animator's rate).
    float idleRate = 10;
    float squawkRate = 10;
    float hurtRate = 3;
    float flyRate = 20;
    float speed = 1;  // units a second in flight
    SimpleAnimation timeDilation;
    eng::Curve timeCurve = eng::Curve::Constant(1);  // full speed until one is authored
    SimpleAnimation flash;
    eng::Curve flashCurve = eng::Curve::Constant(1);
    EagleEvent defeatedEvent;  // raised when the eagle is struck
    float timeValue = 0;       // the slow motion's current value: this eagle's time factor
    float stateTime = 0;       // frame-clock time at which the current state was entered
    eng::ClipPtr a_hit;
    eng::ClipPtr a_squawk;
    eng::ClipPtr a_cry;
    std::vector<eng::ClipPtr> a_flaps;  // one drawn at random for each wing beat
    eng::AudioSource* aSource = nullptr;

    // In the hurt or flying state while it is out in the scene: the placement leaves it alone.
    bool beingHit() const;
    // The opacity of the animator's renderer, its colour kept.
    float alpha() const;
    void alpha(float a);

    // Does nothing when `state` is the current one, unless `overRide`.
    void SetState(EagleState state, bool overRide = false);
    // Back on the perch, idle.
    void Reset();
    void Hide();
    bool FlownAway() const { return current == EagleState::fly; }
    // Scale 1 faces right, -1 left.
    void FaceDirection(bool right);
    void Squawk();
    void Cry();
    void Hurt();
    // A wing beat, called by name from the flight sheet's frames.
    void Flap();
    // What the animator's shown frame makes the eagle do: its effects, messages and velocity.
    void ApplyFrameProperties(Vanta::BoxAnimator* anim);
    void DoIdle() {}
    void DoSwoop() {}

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnCollisionEnter(const eng::Collision& c) override;
    bool OnMessage(std::string_view method, const std::any& arg) override;

  private:
    void Touched(eng::Collider* other);
    void DoHurt();
    void DoFly();
    void StartSquawks(float delay);
    eng::Routine Squawks(float delay);
    // Plays `sheet`, or shows nothing when it didn't load.
    void PlaySheet(const Vanta::Sheet* sheet, float rate, bool looping);
    void Play(const eng::ClipPtr& clip);
};

// Raises `flyAway` when the archer touches its collider.
class EagleFlyAway : public eng::Component {
  public:
    eng::Event<> flyAway;

    void OnTriggerEnter(eng::Collider* other) override;
    void OnCollisionEnter(const eng::Collision& c) override;
};

}  // namespace Lyren
