// The archer's start, its aiming and its launch; the flight is in ArcherFlight.cpp.
#include "archer/Archer.h"

#include <algorithm>
#include <cmath>

#include "archer/Bow.h"
#include "archer/Contact.h"
#include "archer/DyeHandler.h"
#include "archer/Listening.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Services.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/Helpers.h"
#include "frame/InputCapture.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "generation/TrajectoryMapper.h"
#include "sheets/BoxAnimator.h"
#include "sound/SoundHub.h"

namespace Lyren {

float Archer::Clock() const {
    return engine().time.time;
}
eng::Vec2 Archer::Position() const {
    return object->position();
}
void Archer::SetPosition(eng::Vec2 p) {
    object->SetPosition({p.x, p.y, 0});
}

bool Archer::InMenu() const {
    return GameEngine::e && GameEngine::e->isInMenu();
}

void Archer::Awake() {
    jumpEvent.RemoveAllListeners();
    landEvent.RemoveAllListeners();
}

void Archer::Start() {
    inputBlockers_.clear();
    body = object->GetComponent<eng::Rigidbody2D>();
    gravityPull_ = SimpleAnimation(0, 1, 0.3f, tuning.gravity, true, false);

    if (contact_) SetPosition(contact_->position());
    if (cloakDye && GameSystem::system)
        cloakDye->SetNewColour(GameSystem::system->saveData.cloakColour);

    prevContact_ = contact_;
    anchorPosition_ = lastSafePos_ = higherPos_ = highestAirbornePos_ = Position();
    prevPos_ = Position();
    higherPosContact_ = contact_;

    eng::Analytics::CustomEvent("World Entered");
    trajectory_ = TrajectoryMapper::ComputeTrajectory(Position(), flier(), {}, kPlanPoints,
                                                      Trajectory(), kBounces, nullptr);

    capture_ = GameEngine::e ? GameEngine::e->input : nullptr;
    if (capture_) {
        capture_->pointerDown.AddListener(this, [this](eng::Vec2 p) { PointerDown(p); });
        capture_->pointerDrag.AddListener(this, [this](eng::Vec2 p) { PointerDrag(p); });
        capture_->pointerUp.AddListener(this, [this](eng::Vec2 p) { PointerUp(p); });
    } else {
        eng::LogWarningF("Archer on {} has no pointer capture to listen to", object->name);
    }
}

void Archer::OnDestroy() {
    StopListening(engine(), capture_, this);
    if (GameSystem::isEditor()) return;
    eng::Analytics::CustomEvent("World Exited",
                                {{"time spent", Clock()}, {"jumps", jumps_}, {"falls", falls_}});
    eng::LogInfoF("Analytics World Exited: sent (time spent {:.1f}, jumps {}, falls {})", Clock(),
                  jumps_, falls_);
}

void Archer::AddInputBlocker(eng::Object* g) {
    if (std::find(inputBlockers_.begin(), inputBlockers_.end(), g) == inputBlockers_.end())
        inputBlockers_.push_back(g);
}

bool Archer::HasInputBlocker(const eng::Object* g) const {
    return std::find(inputBlockers_.begin(), inputBlockers_.end(), g) != inputBlockers_.end();
}

void Archer::RemoveInputBlocker(eng::Object* g) {
    std::erase(inputBlockers_, g);
}

void Archer::PointerDown(eng::Vec2 position) {
    if (InMenu()) return;
    mouseDownPos_ = position;
    drawLevel_ = 0;
}

void Archer::PointerDrag(eng::Vec2 position) {
    if (isInFlight_ || paused() || InMenu()) return;
    direction_ = (position - mouseDownPos_).Normalized();
    pull_ = eng::Vec2::Distance(position, mouseDownPos_);
    normalizedPull_ =
        tuning.maxPull > 0 ? eng::Clamp01(Helpers::Map(pull_, 0, tuning.maxPull, 0, 1)) : 1.f;
    TickDraw();
    if (bow) bow->Draw(direction_, normalizedPull_);
    if (renderer) {
        eng::Vec2 lean = anchorPosition_ + direction_ * (tuning.curve.Evaluate(normalizedPull_) *
                                                         tuning.maxPull * tuning.leanScale);
        renderer->object->SetPosition({lean.x, lean.y, renderer->object->position().z});
    }
    float speed = Helpers::Map(normalizedPull_, 0, 1, tuning.minSpeed, tuning.maxSpeed);
    trajectory_ = TrajectoryMapper::ComputeTrajectory(anchorPosition_, flier(), -direction_ * speed,
                                                      kPlanPoints, Trajectory(), kBounces, nullptr);
}

void Archer::PointerUp(eng::Vec2) {
    if (InMenu() || paused() || pull_ <= tuning.pullMinThreshold) return;
    if (contact_) {
        contact_->TimeOut();
        contact_->BlockEffector();
    }
    if (bow) bow->Loose();
    SetPosition(anchorPosition_);
    if (renderer) renderer->object->localPosition = {0, 0, renderer->object->localPosition.z};

    highestAirbornePos_ = Position();
    pull_ = 0;
    drawLevel_ = 0;
    isInFlight_ = true;
    jumpTime_ = Clock();
    jumps_ += 1;
    // The flight's first step compares its planned motion with the step before; standing still
    // is no part of the flight, and where the path's first points repeat (a contact passed on the
    // way out) it would look like a path that has come to rest.
    prevVelocity_ = trajectory_.initVel;

    if (SoundHub* hub = SoundHub::current; hub && a_bow) {
        if (const ClipMeta* meta = hub->GetClipMeta(a_bow))
            hub->PlayClip(a_bow, hub->SFXSource, false, true, false,
                          normalizedPull_ * meta->volumeScale());
    }
    if (animator && s_jump) animator->Play(s_jump, 0.f, true, true);
    jumpEvent.Invoke();
}

// The pull's strength is heard: a tick each time it passes a step of a full draw, either way,
// and a click of its own on reaching full draw.
void Archer::TickDraw() {
    if (tuning.drawSteps <= 0) return;
    int level = int(normalizedPull_ * float(tuning.drawSteps));
    if (level == drawLevel_) return;
    drawLevel_ = level;
    PlayEffect(level >= tuning.drawSteps ? a_fullDraw : a_draw, 1);
}

void Archer::PlayEffect(const eng::ClipPtr& clip, float share) {
    SoundHub* hub = SoundHub::current;
    if (!hub || !clip || share <= 0) return;
    // A volume of exactly 0 would ask for the clip's default.
    if (const ClipMeta* meta = hub->GetClipMeta(clip); meta && meta->volumeScale() > 0)
        hub->PlayClip(clip, hub->SFXSource, false, true, false, share * meta->volumeScale());
}

void Archer::Update() {
    if (isInFlight_)
        UpdateFlying();
    else
        UpdateStanding();
}

void Archer::UpdateStanding() {
    if (renderer) {
        eng::Vec3& s = renderer->object->localScale;
        s.x = direction_.x <= 0 ? std::fabs(s.x) : -std::fabs(s.x);
    }
    if (animator) {
        if (animator->IsPlayingSheet(s_land) && pull_ == 0) {
            // The landing plays out before anything else shows.
        } else if (pull_ <= tuning.pullMinThreshold) {
            if (s_idle) animator->Play(s_idle, true);
        } else if (s_pull && s_pull->FrameCount() > 0 && renderer &&
                   direction_.SqrMagnitude() >= 1e-10f) {
            // Straight down (a launch straight up) shows the first frame, 20 degrees off up the
            // last.
            float cosUp =
                eng::Clamp(eng::Vec2::Dot(eng::Vec2::up(), direction_.Normalized()), -1, 1);
            float angle = std::acos(cosUp) * eng::kRad2Deg;
            int n = s_pull->FrameCount();
            int index = int(eng::Clamp(
                Helpers::Map(angle - 90.f / float(n), 180, 20, 0, float(n - 1)), 0, float(n - 1)));
            if (size_t(index) < s_pull->spriteList.size())
                renderer->sprite = s_pull->spriteList[size_t(index)];
        }
    }
    if (pull_ != 0 && bow) bow->AngleBow(-direction_);
}

}  // namespace Lyren
