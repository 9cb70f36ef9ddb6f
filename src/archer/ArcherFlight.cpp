// The flight: the planned path replayed one point per physics step from the launch, the search
// for a contact along each moved segment, landing, falls, and the moves made by force.
#include <algorithm>
#include <cmath>

#include "archer/Archer.h"
#include "archer/Bow.h"
#include "archer/Contact.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/Display.h"
#include "frame/Helpers.h"
#include "frame/camera/GameCamera.h"
#include "frame/hub/GameEngine.h"
#include "generation/TrajectoryMapper.h"
#include "sheets/BoxAnimator.h"
#include "sheets/Sheet.h"
#include "sound/SoundHub.h"
#include "world/records/Screen.h"

namespace Lyren {

// ---- read-only properties --------------------------------------------------------------------

int Archer::trajectoryIndex() const {
    if (!isInFlight_) return 0;
    float step = engine().time.fixedDeltaTime;
    // A thousandth of a step of slack: the clock is a sum of frame durations, and rounding must
    // not make one step replay the point it already showed.
    return step > 0 ? int((Clock() - jumpTime_) / step + 1e-3f) : 0;
}

eng::Vec2 Archer::trajectoryVelocity() const {
    return isInFlight_ ? trajectory_.GetVelocity(trajectoryIndex()) : eng::Vec2{};
}

eng::Vec2 Archer::PlannedPoint(float clock) const {
    const std::vector<eng::Vec2>& p = trajectory_.positions;
    float step = engine().time.fixedDeltaTime;
    if (p.empty() || step <= 0) return Position();
    float along = std::max(0.f, (clock - jumpTime_) / step);
    size_t i = size_t(along);
    if (i + 1 >= p.size()) return p.back() + screenOffset_;
    return p[i] + (p[i + 1] - p[i]) * (along - float(i)) + screenOffset_;
}

bool Archer::finishedTrajectory() const {
    return trajectoryIndex() >= int(trajectory_.positions.size());
}

eng::Vec2 Archer::velocity() const {
    return Position() - prevPos_;
}

float Archer::airtime() const {
    return isInFlight_ ? Clock() - jumpTime_ : 0;
}

bool Archer::hasHigherPos() const {
    return Position().y < higherPos_.y;
}

float Archer::fallingDistance() const {
    return lastSafePos_.y - getTrajectoryTerminalPosition().y;
}

float Archer::previousFallDistance() const {
    if (!prevContact_ || !contact_) return 0;
    return prevContact_->position().y - contact_->position().y;
}

eng::Vec2 Archer::getTrajectoryTerminalPosition() const {
    eng::Vec2 result;
    const auto& p = trajectory_.positions;
    for (size_t k = p.size(); k-- > 1;)
        if (Contact* c = Contact::OnSegment(p[k], p[k - 1])) result = c->position();
    return result;
}

namespace {
bool IsContact(const eng::Collider& c) {
    return Contact::Of(&c) != nullptr;
}
}  // namespace

Flier Archer::flier() const {
    Flier f;
    if (body) f.mass = body->mass();
    if (collider) {
        f.friction = collider->material.friction;
        f.bounciness = collider->material.bounciness;
    }
    f.startContact = contact_ ? contact_->object : nullptr;
    f.isContact = IsContact;
    return f;
}

eng::Vec2 Archer::SeenCentre() const {
    eng::Vec2 at = object->drawnPosition();
    return collider ? at + collider->offset : at;
}

bool Archer::IsOffScreenUp() const {
    return SeenCentre().y > GameCamera::rect().yMax();
}
bool Archer::IsOffScreenDown() const {
    return SeenCentre().y < GameCamera::rect().yMin();
}

// ---- each physics step -----------------------------------------------------------------------

void Archer::FixedUpdate() {
    if (isInFlight_) {
        DoAirborne();
        CheckForCollisions();
        CheckFinishedAirborne();
    }
    // Her place in the plan is read by the frame clock, which runs up to a step ahead of the
    // physics clock and by uneven amounts, so two steps may show one point or skip one. Drawn
    // between the steps, she is drawn at the plan's point for each step's own time instead: even
    // steps, smooth at any frame rate. Where she is stays as read.
    if (isInFlight_) object->SetStepPose(PlannedPoint(engine().time.fixedTime));
    prevVelocity_ = trajectoryVelocity();
    prevIndex_ = trajectoryIndex();
    movedLastFrame_ = Position() != prevPos_;
    prevPos_ = Position();
    framesSinceGround_ += 1;
}

void Archer::DoAirborne() {
    eng::Vec2 v = trajectoryVelocity();
    if (bow && v != eng::Vec2{}) bow->AngleBow(v.Normalized());
    if (!finishedTrajectory())
        SetPosition(trajectory_.positions[size_t(trajectoryIndex())] + screenOffset_);
    if (Position().y > highestAirbornePos_.y) highestAirbornePos_ = Position();
}

void Archer::PlayNudge() {
    SoundHub* hub = SoundHub::current;
    if (!hub || !a_nudge) return;
    const ClipMeta* meta = hub->GetClipMeta(a_nudge);
    if (!meta) return;
    float v = meta->volumeScale();
    float speed = eng::Vec2(prevVelocity_).Magnitude();
    hub->PlayClip(a_nudge, hub->SFXSource, false, true, false,
                  Helpers::Map(speed, 1, 6, 0.2f * v, v));
}

void Archer::CheckForCollisions() {
    // The step that leaves the ground (and the one after a landing) would only find the contact
    // the archer stands on.
    if (framesSinceGround_ < 2) return;
    collisionPrevPos_ = prevPos_;
    collisionPos_ = Position();
    // Looking a little ahead, so the touch sounds as the archer meets the wall, not after.
    if (TrajectoryMapper::CheckForWalls(prevPos_, prevPos_ + (Position() - prevPos_) * 1.2f))
        PlayNudge();
    Contact* c = Contact::OnSegment(collisionPrevPos_, collisionPos_);
    // The contact just launched from stays out of reach for its timeout; without this a ring (or
    // a ledge left downward) would catch the archer again on the first step of its own jump.
    if (c && c->active() && c->CanHitch(*this)) HitchToContact(c, false);
}

void Archer::CheckFinishedAirborne() {
    if (!contact_ || !isInFlight_) return;
    float d = Helpers::PointToSegment(contact_->position(), Position(), prevPos_);
    eng::Vec2 v = trajectoryVelocity();
    // Two physics steps can fall on one point of the plan (the index follows the frame clock):
    // a point seen again is no sign of having come to rest. Without this, the point the plan
    // doubles just before a contact could end a flight in the air, a step short of its landing.
    const int index = trajectoryIndex();
    bool stopped = (index != prevIndex_ && eng::Vec2(prevVelocity_) == v && v.Magnitude() < 0.02f &&
                    PlanStandsStill(index)) ||
                   finishedTrajectory();
    bool near = d < 0.04f && contact_->CanHitch(*this);
    if (!stopped || near) return;
    // A plan running out in the air is no landing: put back on the contact she left, she would
    // stand in mid-air or inside a wall, and the climb would be lost.
    if (finishedTrajectory() && ContinueFlight()) return;
    HitchToContact(contact_, false);
}

// The plan doubles the point of every step that meets a contact she can't take (a ledge passed
// from below, the one she left), so two still steps in a row may be two such points a step apart
// in a shaft lined with ledges. She has come to rest only if the plan goes no farther for a while.
bool Archer::PlanStandsStill(int index) const {
    const std::vector<eng::Vec2>& p = trajectory_.positions;
    if (index < 0 || size_t(index) >= p.size()) return true;
    const size_t last = std::min(p.size(), size_t(index) + kStillSteps);
    for (size_t i = size_t(index) + 1; i < last; ++i)
        if (eng::Vec2::Distance(p[i], p[size_t(index)]) > kStillReach) return false;
    return true;
}

// The flight goes on from here with the speed it had, for as long as she is in view: out of it,
// the scroller has had no screen to take her to. A plan that takes her nowhere (wedged between
// walls) would go on for ever, so it ends the flight too.
bool Archer::ContinueFlight() {
    if (!GameCamera::rect().Contains(SeenCentre())) return false;
    RecalculateTrajectory();
    const eng::Vec2 here = Position();
    for (eng::Vec2 p : trajectory_.positions)
        if (eng::Vec2::Distance(p, here) > kStillReach) return true;
    return false;
}

// ---- landing ---------------------------------------------------------------------------------

void Archer::HitchToContact(Contact* c, bool teleport) {
    if (!c) return;
    prevContact_ = contact_;
    contact_ = c;
    landEvent.Invoke();
    TeleportToPoint(teleport ? c->GetTeleportPosition(*this) : c->GetHitchPosition(*this));
}

void Archer::TeleportToPoint(eng::Vec3 point) {
    float y = Position().y;
    if (lastSafePos_.y > y + kFallMargin) {
        falls_ += 1;
        float drop = highestAirbornePos_.y - y;
        float intensity = Helpers::Map(drop, 0, Screen::totalH * 0.16f, 0, kShakeIntensity);
        if (intensity > kShakeThreshold && GameEngine::e && GameEngine::e->gameCam)
            GameEngine::e->gameCam->Shake(intensity);
    }
    PlayThud(highestAirbornePos_.y - point.y);
    object->SetPosition({point.x, point.y, point.z});
    anchorPosition_ = lastSafePos_ = Position();
    if (Position().y > higherPos_.y) {
        higherPos_ = Position();
        higherPosContact_ = contact_;
    }
    if (contact_) contact_->BlockEffector();
    AnimateLanding();
    framesSinceGround_ = 0;
    screenOffset_ = {};
    isInFlight_ = false;
    shouldSave_ = true;
}

void Archer::PlayThud(float height) {
    float t = tuning.thudHeights.y > tuning.thudHeights.x
                  ? eng::Clamp01((height - tuning.thudHeights.x) /
                                 (tuning.thudHeights.y - tuning.thudHeights.x))
                  : 1.f;
    PlayEffect(a_land, tuning.thudVolumes.x + (tuning.thudVolumes.y - tuning.thudVolumes.x) * t);
}

void Archer::AnimateLanding() {
    if (!animator || !s_land || s_land->FrameCount() == 0) return;
    int n = s_land->FrameCount();
    // A hard landing (7 units a second down or faster) plays the whole sheet, a soft one its end.
    int start =
        int(eng::Clamp(Helpers::Map(prevVelocity_.y, 0, -7, float(n - 1), 0), 0, float(n - 1)));
    animator->Play(s_land, start, n - 1 - start, 10, false, true);
    if (s_idle) animator->SetTransition(s_idle, 10, animator->looping);
}

// ---- each frame in flight --------------------------------------------------------------------

void Archer::UpdateFlying() {
    if (trajectoryIndex() <= 0) return;
    eng::Vec2 v = trajectoryVelocity();
    // A jump straight up plans a horizontal speed of rounding noise about zero: she keeps the
    // way she faces until the flight really goes one way.
    if (renderer && std::fabs(v.x) > tuning.facingMargin) {
        eng::Vec3& s = renderer->object->localScale;
        s.x = v.x >= 0 ? std::fabs(s.x) : -std::fabs(s.x);
    }
    if (animator && s_jump && s_jump->FrameCount() > 0) {
        int n = s_jump->FrameCount();
        int frame = int(eng::Clamp(Helpers::Map(v.y, 3.5f, -3.5f, 0, float(n)), 0, float(n - 1)));
        animator->SeekToFrame(frame);
    }
}

// ---- re-planning and forced moves ------------------------------------------------------------

void Archer::RecalculateTrajectory() {
    // Past its last point a path has no speed to give; its last step's is the flight's.
    int last = int(trajectory_.positions.size()) - 2;
    eng::Vec2 v = trajectory_.GetVelocity(std::max(0, std::min(trajectoryIndex(), last)));
    trajectory_ = TrajectoryMapper::ComputeTrajectory(Position(), flier(), v, kReplanPoints,
                                                      Trajectory(), kBounces, nullptr);
    jumpTime_ = Clock();
}

void Archer::HandleScreenShift() {
    if (!hasOffset_) return;
    prevPos_ += screenOffset_;
    RecalculateTrajectory();
    hasOffset_ = false;
}

void Archer::ShiftScreen(eng::Vec3 dir) {
    float len = dir.Magnitude();
    if (len <= 0) return;
    eng::Vec3 u = dir / len;
    eng::Vec2 shift{u.x * tuning.screenSize.x, u.y * tuning.screenSize.y};
    eng::Vec3 p = object->position();
    object->SetPosition({p.x + shift.x, p.y + shift.y, p.z});
    anchorPosition_ += shift;
}

void Archer::ForceJump(eng::Vec2 posA, eng::Vec2 posB, float speed) {
    float s = speed == 0 ? tuning.maxSpeed : tuning.maxSpeed * speed;
    float g = -engine().GetModule<eng::Physics2D>().gravity().y;
    eng::Vec3 low, high;
    Helpers::SolveBallisticArc(posA, s, posB, g, low, high);
    jumpTime_ = Clock();
    trajectory_ = TrajectoryMapper::ComputeTrajectory(posA, flier(), high, kForcedPoints,
                                                      trajectory_, kForcedBounces, nullptr);
    PointerUp({});
}

void Archer::FinishLevel(eng::Vec2 posA, eng::Vec2 posB) {
    ForceJump(posA, posB, 0);
    AddInputBlocker(object);
}

void Archer::DropFromPosition() {
    trajectory_ = TrajectoryMapper::ComputeTrajectory(Position(), flier(), {}, kPlanPoints,
                                                      Trajectory(), kBounces, nullptr);
    // The drop is replayed from now, not from the last launch.
    jumpTime_ = Clock();
    isInFlight_ = true;
}

void Archer::SetupFirstFragment(bool visited) {
    std::vector<Contact*> all = engine().FindComponents<Contact>();
    if (all.empty()) return;
    Contact* best = visited ? contact_ : all.front();
    eng::Vec2 here = Position();
    auto distance = [&](const Contact* c) {
        return c ? eng::Vec2::Distance(c->position(), here)
                 : std::numeric_limits<float>::infinity();
    };
    for (Contact* c : all) {
        if (distance(c) < distance(best) && (!visited || c->reached)) {
            best = c;
            anchorPosition_ = c->position();
        }
    }
    contact_ = best;
}

}  // namespace Lyren
