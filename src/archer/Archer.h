// The player's character. While it stands on a contact the player presses, drags away from
// where it should go and lets go: the pull sets the launch speed, its reverse the direction, and
// the whole flight is planned during the drag. After the release the archer replays that plan one
// point per physics step until a contact accepts it or the plan runs out (ArcherFlight.cpp).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Curve.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/audio/AudioClip.h"
#include "generation/Flier.h"
#include "generation/Jumper.h"
#include "generation/Trajectory.h"
#include "tweens/SimpleAnimation.h"

namespace eng {
class BoxCollider2D;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace eng
namespace Vanta {
class BoxAnimator;
class Sheet;
}  // namespace Vanta

namespace Lyren {

class Bow;
class DyeHandler;
class Contact;
class InputCapture;

class Archer : public eng::Component, public Jumper {
  public:
    using ArcherEvent = eng::Event<>;

    static constexpr float kFallMargin = 0.1f;   // lower than this below the last rest is no fall
    static constexpr float kHighFall = 2.88f;    // 18 blocks of 0.16
    static constexpr float kShakeThreshold = 2;  // landings shake the camera above this
    static constexpr float kShakeIntensity = 5;  // ... up to this for a drop of a whole screen
    static constexpr int kPlanPoints = 150;
    static constexpr int kReplanPoints = 120;
    static constexpr int kForcedPoints = 100;
    static constexpr int kBounces = 8;
    static constexpr int kForcedBounces = 10;
    static constexpr float kStillReach = 0.01f;  // a pixel: a plan going no farther goes nowhere
    static constexpr size_t kStillSteps = 4;     // steps of a plan that must stand still

    // What the tuning assets set (assets/archer/archer.json, the speeds props.json); the values
    // here are what an archer has without them.
    struct Tuning {
        float maxPull = 1;                                    // drag distance of a full pull
        eng::Curve curve = eng::Curve::Linear(0, 0, 1, 1);    // lean by normalised pull
        eng::Curve gravity = eng::Curve::Linear(0, 0, 1, 1);  // shape of gravityPull
        float minSpeed = 1, maxSpeed = 5;                     // launch speeds at no and full pull
        float pullMinThreshold = 0.04f;  // a drag no longer than this launches nothing
        eng::Vec2 screenSize{1.8f, 3.2f};
        float leanScale = 0.05f;  // how far the sprite leans back, per unit of curve × maxPull
        float facingMargin = 0;   // in flight, horizontal speeds this close to 0 keep the facing
        int drawSteps = 0;        // the pull ticks as it passes each 1/drawSteps of a full draw
        // Landings after falls of these heights (from the flight's highest point) thud at these
        // parts of the thud's volume, and in between in proportion.
        eng::Vec2 thudHeights{0, 0};
        eng::Vec2 thudVolumes{1, 1};
    };
    Tuning tuning;

    // Links the scene sets when it places the archer.
    eng::Rigidbody2D* body = nullptr;  // found on the same object before the first frame
    eng::BoxCollider2D* collider = nullptr;
    Bow* bow = nullptr;
    Vanta::BoxAnimator* animator = nullptr;
    const Vanta::Sheet* s_jump = nullptr;
    const Vanta::Sheet* s_land = nullptr;
    const Vanta::Sheet* s_idle = nullptr;
    const Vanta::Sheet* s_pull = nullptr;
    eng::SpriteRenderer* renderer = nullptr;
    eng::ClipPtr a_bow, a_arrow, a_nudge;
    eng::ClipPtr a_draw, a_fullDraw, a_land;  // pull ticks, the full-draw click, the landing thud
    DyeHandler* cloakDye = nullptr;
    ArcherEvent jumpEvent, landEvent;

    // Her state, as the rules name it.
    eng::Vec2 anchorPosition() const override { return anchorPosition_; }
    float pull() const { return pull_; }
    float normalizedPull() const { return normalizedPull_; }
    Contact* contact() const { return contact_; }
    eng::Vec2 lastSafePos() const { return lastSafePos_; }
    eng::Vec2 highestAirbornePos() const { return highestAirbornePos_; }
    bool isInFlight() const { return isInFlight_; }
    const Trajectory& trajectory() const { return trajectory_; }
    bool movedLastFrame() const { return movedLastFrame_; }
    eng::Vec2 collisionPos() const { return collisionPos_; }
    bool shouldSave() const { return shouldSave_; }
    int jumps() const { return jumps_; }
    int falls() const { return falls_; }

    // What is set from outside: the contacts she starts from (the scene, the scroller), her
    // resting point, last step and path where a test or tool moves her by hand, and the save's
    // clearing of its flag and counts.
    void SetContact(Contact* c) { contact_ = c; }
    void SetPrevContact(Contact* c) { prevContact_ = c; }
    void SetAnchorPosition(eng::Vec2 p) { anchorPosition_ = p; }
    void SetPrevPos(eng::Vec2 p) { prevPos_ = p; }
    void SetTrajectory(Trajectory t) { trajectory_ = std::move(t); }
    void SetShouldSave(bool s) { shouldSave_ = s; }
    void SetJumps(int n) { jumps_ = n; }
    void SetFalls(int n) { falls_ = n; }

    // Aiming and launch (Archer.cpp).
    bool paused() const { return !inputBlockers_.empty(); }
    bool HasInputBlocker(const eng::Object* g) const;
    void AddInputBlocker(eng::Object* g);
    void RemoveInputBlocker(eng::Object* g);
    void PointerDown(eng::Vec2 position);
    void PointerDrag(eng::Vec2 position);
    void PointerUp(eng::Vec2 position);

    // Flight (ArcherFlight.cpp). The frame clock is the scaled game clock.
    int trajectoryIndex() const;
    eng::Vec2 trajectoryVelocity() const;
    bool finishedTrajectory() const;
    eng::Vec2 velocity() const;  // the displacement of the last physics step
    float airtime() const;
    bool hasHigherPos() const;
    float fallingDistance() const;
    bool fallingFromHeight() const { return fallingDistance() > kHighFall; }
    float previousFallDistance() const;
    bool fellFromHeight() const { return previousFallDistance() > kHighFall; }
    eng::Vec2 getTrajectoryTerminalPosition() const;
    // What her paths are planned with: her body's mass, her collider's material and the contact
    // she stands on (or launched from).
    Flier flier() const override;
    // Her speeds and pull, for the jump search.
    JumpReach jumpReach() const override {
        return {tuning.minSpeed, tuning.maxSpeed, tuning.maxPull, &tuning.curve};
    }

    void HitchToContact(Contact* c, bool teleport);
    void TeleportToPoint(eng::Vec3 point);
    void ReturnToHighGround() { TeleportToPoint(higherPos_); }
    void RecalculateTrajectory();
    // The middle of her body where it is drawn: what the view's edges are judged by. Her place is
    // at her feet, and judged by that a screen change put all of her out of sight.
    eng::Vec2 SeenCentre() const;
    bool IsOffScreenUp() const;
    bool IsOffScreenDown() const;
    void ShiftScreen(eng::Vec3 direction);
    void ForceJump(eng::Vec2 posA, eng::Vec2 posB, float speed);
    void FinishLevel(eng::Vec2 posA, eng::Vec2 posB);
    void DropFromPosition();
    void SetupFirstFragment(bool visited);
    void HandleScreenShift();

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    bool InMenu() const;
    eng::Vec2 Position() const;
    void SetPosition(eng::Vec2 p);
    float Clock() const;
    // Where the plan has her at `clock`, between its points.
    eng::Vec2 PlannedPoint(float clock) const;
    void UpdateStanding();
    void UpdateFlying();
    void DoAirborne();
    void CheckForCollisions();
    void CheckFinishedAirborne();
    bool PlanStandsStill(int index) const;
    bool ContinueFlight();
    void AnimateLanding();
    void PlayNudge();
    void TickDraw();
    void PlayThud(float height);
    // On the effects source, once, at `share` of the clip's volume; nothing at 0 or less.
    void PlayEffect(const eng::ClipPtr& clip, float share);

    eng::Vec2 anchorPosition_;
    eng::Vec2 mouseDownPos_;
    eng::Vec2 direction_;
    float pull_ = 0;
    float normalizedPull_ = 0;
    Contact* contact_ = nullptr;
    Contact* prevContact_ = nullptr;
    SimpleAnimation gravityPull_;
    eng::Vec2 lastSafePos_;
    eng::Vec2 highestAirbornePos_;
    eng::Vec2 higherPos_;
    Contact* higherPosContact_ = nullptr;
    eng::Vec2 prevPos_;
    eng::Vec3 prevVelocity_;
    int prevIndex_ = -1;  // the plan's point at the last physics step
    bool isInFlight_ = false;
    float jumpTime_ = 0;
    Trajectory trajectory_;
    int framesSinceGround_ = 0;
    bool movedLastFrame_ = false;
    eng::Vec2 screenOffset_;
    eng::Vec2 collisionPrevPos_, collisionPos_;
    bool hasOffset_ = false;
    bool shouldSave_ = false;
    int jumps_ = 0, falls_ = 0;
    std::vector<eng::Object*> inputBlockers_;
    InputCapture* capture_ = nullptr;
    int drawLevel_ = 0;  // how many steps of a full draw the pull has passed
};

}  // namespace Lyren
