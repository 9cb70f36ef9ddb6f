#include "creatures/Eagle.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/GameTime.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "sheets/AnimationEffectPool.h"
#include "sheets/BoxAnimator.h"
#include "sheets/FramePropertyHandler.h"
#include "tweens/GlobalAnimator.h"

namespace Lyren {

namespace {
// The slow motion and the flash of a strike, in real seconds.
constexpr float kSlowMotionSeconds = 0.7f;
constexpr float kFlashSeconds = 0.5f;
// The first squawk routine waits this long; later ones a whole number of seconds in the range.
constexpr float kFirstSquawkDelay = 10;
constexpr int kSquawkMin = 7, kSquawkMax = 14;
// A fleeing eagle is gone once it is farther than this from the archer.
constexpr float kHideDistance = 5;

float SquawkDelay() {
    return float(eng::Random::Range(kSquawkMin, kSquawkMax + 1));
}
}  // namespace

bool Eagle::beingHit() const {
    return (current == EagleState::hurt || current == EagleState::fly) &&
           object->activeInHierarchy();
}

float Eagle::alpha() const {
    return animator && animator->spriteRenderer ? animator->spriteRenderer->color.a : 1.f;
}

void Eagle::alpha(float a) {
    if (animator && animator->spriteRenderer) animator->spriteRenderer->color.a = a;
}

void Eagle::Awake() {
    // Both run on real time, so the slow motion lasts as long however far the game is slowed.
    timeDilation = SimpleAnimation(0, 1, kSlowMotionSeconds, timeCurve, false, true);
    flash = SimpleAnimation(0, 1, kFlashSeconds, flashCurve, false, true);
}

void Eagle::Start() {
    SetState(current, true);
    Squawk();
    StartSquawks(kFirstSquawkDelay);
}

void Eagle::SetState(EagleState state, bool overRide) {
    if (state == current && !overRide) return;
    switch (state) {
        case EagleState::idle:
            StartSquawks(SquawkDelay());
            // Back from a flight the body would still carry the flight's velocity off the perch.
            if (animator && animator->rigidBody) animator->rigidBody->SetVelocity({0, 0});
            PlaySheet(s_idle, idleRate, true);
            break;
        case EagleState::hurt:
            GlobalAnimator::AnimateProperty([this](float v) { timeValue = v; }, timeDilation);
            GlobalAnimator::AnimateProperty([this](float v) { alpha(v); }, flash);
            GameTime::SetEffector(this, timeValue);
            defeatedEvent.Invoke();
            PlaySheet(s_hurt, hurtRate, false);
            Hurt();
            break;
        case EagleState::fly:
            PlaySheet(s_fly, flyRate, true);
            break;
        case EagleState::swoop:
            if (s_swoop && animator)
                animator->Play(s_swoop, true);
            else
                PlaySheet(nullptr, 0, true);
            break;
    }
    stateTime = engine().time.time;
    current = state;
}

void Eagle::Reset() {
    if (current == EagleState::fly) StartSquawks(SquawkDelay());
    SetState(EagleState::idle, false);
}

void Eagle::Hide() {
    object->SetActive(false);
}

void Eagle::FaceDirection(bool right) {
    object->localScale = {right ? 1.f : -1.f, 1, 1};
}

void Eagle::Squawk() {
    Play(a_squawk);
}

void Eagle::Cry() {
    Play(a_cry);
}

void Eagle::Hurt() {
    Play(a_hit);
}

void Eagle::Flap() {
    eng::LogInfo("flap");
    if (a_flaps.empty()) return;
    Play(a_flaps[size_t(eng::Random::Range(0, int(a_flaps.size())))]);
}

void Eagle::ApplyFrameProperties(Vanta::BoxAnimator* anim) {
    if (Vanta::AnimationEffectPool::current)
        Vanta::AnimationEffectPool::current->ApplyEffects(anim);
    Vanta::BoxAnimator* own = animator ? animator : anim;
    Vanta::FramePropertyHandler::ApplyFrameProperties(this, anim, own ? own->rigidBody : nullptr,
                                                      object->localScale.x >= 0);
}

void Eagle::Update() {
    switch (current) {
        case EagleState::idle:
            DoIdle();
            break;
        case EagleState::hurt:
            DoHurt();
            break;
        case EagleState::fly:
            DoFly();
            break;
        case EagleState::swoop:
            DoSwoop();
            break;
    }
    if (!timeDilation.animating) {
        GameTime::RemoveEffector(this);
    } else {
        GameTime::SetEffector(this, timeValue);
        eng::LogInfoF("time scale {}", GameTime::timeScale());
    }
}

// A switched-off eagle runs no more frames: a slow motion it asked for would otherwise stay in
// force for good.
void Eagle::OnDisable() {
    GameTime::RemoveEffector(this);
}

void Eagle::OnDestroy() {
    GameTime::RemoveEffector(this);
}

void Eagle::DoHurt() {
    if (animator && animator->IsPlaying()) return;
    Cry();
    SetState(EagleState::fly, false);
}

void Eagle::DoFly() {
    if (animator && animator->rigidBody)
        animator->rigidBody->SetVelocity(eng::Vec2(object->localScale.x, 1).Normalized() * speed);
    eng::Object* archer = GameEngine::e ? GameEngine::e->archerObject : nullptr;
    if (archer && eng::Vec2::Distance(object->position(), archer->position()) > kHideDistance)
        Hide();
}

void Eagle::OnTriggerEnter(eng::Collider* other) {
    Touched(other);
}

void Eagle::OnCollisionEnter(const eng::Collision& c) {
    Touched(c.collider);
}

// Only an idle eagle can be struck, so a fleeing one is never hit twice.
void Eagle::Touched(eng::Collider* other) {
    if (!GameEngine::IsArcher(other) || current != EagleState::idle) return;
    FaceDirection(other->object->position().x < object->position().x);
    SetState(EagleState::hurt, false);
}

void Eagle::StartSquawks(float delay) {
    if (object->activeInHierarchy()) StartRoutine(Squawks(delay));
}

// The chain never ends by itself; it ends with the eagle's other routines when it is switched
// off. A squawk that falls due while the eagle isn't idle is skipped.
eng::Routine Eagle::Squawks(float delay) {
    for (;;) {
        co_await eng::WaitSeconds(delay);
        if (current == EagleState::idle) {
            Squawk();
            if (animator && s_squawk)
                animator->PlayTransition(s_squawk, squawkRate, s_idle, idleRate, true, true);
        }
        delay = SquawkDelay();
    }
}

void Eagle::PlaySheet(const Vanta::Sheet* sheet, float rate, bool looping) {
    if (!animator) return;
    if (sheet) {
        animator->Play(sheet, rate, looping);
        return;
    }
    // A sheet that didn't load shows nothing (the reason was logged when the eagle was built).
    animator->playing = false;
    animator->mySheet = nullptr;
    if (animator->spriteRenderer) animator->spriteRenderer->sprite = nullptr;
}

void Eagle::Play(const eng::ClipPtr& clip) {
    if (clip && GameSystem::system) GameSystem::system->PlayClip(clip, aSource);
}

bool Eagle::OnMessage(std::string_view m, const std::any& arg) {
    if (m == Vanta::BoxAnimator::kFrameMessage) {
        if (auto* const* anim = std::any_cast<Vanta::BoxAnimator*>(&arg))
            ApplyFrameProperties(*anim);
        return true;
    }
    if (m == "Flap") {
        Flap();
    } else if (m == "Squawk") {
        Squawk();
    } else if (m == "Cry") {
        Cry();
    } else if (m == "Hurt") {
        Hurt();
    } else if (m == "Hide") {
        Hide();
    } else if (m == "Reset") {
        Reset();
    } else if (m == "DoIdle") {
        DoIdle();
    } else if (m == "DoSwoop") {
        DoSwoop();
    } else {
        return false;
    }
    return true;
}

void EagleFlyAway::OnTriggerEnter(eng::Collider* other) {
    if (GameEngine::IsArcher(other)) flyAway.Invoke();
}

void EagleFlyAway::OnCollisionEnter(const eng::Collision& c) {
    if (GameEngine::IsArcher(c.collider)) flyAway.Invoke();
}

}  // namespace Lyren
