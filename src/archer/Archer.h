// The player's character. While it stands on a contact the player presses, drags away from
// where it should go and lets go: the pull sets the launch speed, its reverse the direction, and
// the whole flight is planned during the drag. After the release the archer replays that plan one
// point per physics step until a contact accepts it or the plan runs out (ArcherFlight.cpp).
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Curve.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/audio/AudioClip.h"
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

class Archer : public eng::Component {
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

    eng::Rigidbody2D* body = nullptr;  // found on the same object before the first frame
    eng::BoxCollider2D* collider = nullptr;
    eng::Vec2 anchorPosition;
    float maxPull = 1;
    eng::Vec2 mouseDownPos;
    eng::Curve curve = eng::Curve::Linear(0, 0, 1, 1);    // lean by normalised pull
    eng::Curve gravity = eng::Curve::Linear(0, 0, 1, 1);  // shape of gravityPull
    float minSpeed = 1, maxSpeed = 5;
    eng::Vec2 direction;
    float pull = 0;
    float normalizedPull = 0;
    Contact* contact = nullptr;
    Contact* prevContact = nullptr;
    SimpleAnimation gravityPull;
    Bow* bow = nullptr;
    Vanta::BoxAnimator* animator = nullptr;
    const Vanta::Sheet* s_jump = nullptr;
    const Vanta::Sheet* s_land = nullptr;
    const Vanta::Sheet* s_idle = nullptr;
    const Vanta::Sheet* s_pull = nullptr;
    eng::SpriteRenderer* renderer = nullptr;
    eng::ClipPtr a_bow, a_arrow, a_nudge;
    eng::ClipPtr a_draw, a_fullDraw, a_land;  // pull ticks, the full-draw click, the landing thud
    eng::Vec2 lastSafePos;
    eng::Vec2 highestAirbornePos;
    eng::Vec2 higherPos;
    Contact* higherPosContact = nullptr;
    eng::Vec2 prevPos;
    eng::Vec3 prevVelocity;
    bool isInFlight = false;
    float lastTimeAtFixedUpdate = 0;
    float jumpTime = 0;
    Trajectory trajectory;
    int framesSinceGround = 0;
    bool movedLastFrame = false;
    eng::Vec2 screenOffset;
    eng::Vec2 collisionPrevPos, collisionPos;
    bool hasOffset = false;
    bool shouldSave = false;
    int jumps = 0, falls = 0;
    float pullMinThreshold = 0.04f;
    std::vector<eng::Object*> inputBlockers;
    DyeHandler* cloakDye = nullptr;
    ArcherEvent jumpEvent, landEvent;
    eng::Vec2 screenSize{1.8f, 3.2f};
    float leanScale = 0.05f;  // how far the sprite leans back, per unit of curve × maxPull
    float facingMargin = 0;   // in flight, horizontal speeds this close to 0 keep the facing
    int drawSteps = 0;        // the pull ticks as it passes each 1/drawSteps of a full draw
    // Landings after falls of these heights (from the flight's highest point) thud at these
    // parts of the thud's volume, and in between in proportion.
    eng::Vec2 thudHeights{0, 0};
    eng::Vec2 thudVolumes{1, 1};

    // Aiming and launch (Archer.cpp).
    bool paused() const { return !inputBlockers.empty(); }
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

    void HitchToContact(Contact* c, bool teleport);
    void TeleportToPoint(eng::Vec3 point);
    void ReturnToHighGround() { TeleportToPoint(higherPos); }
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
    bool ContinueFlight();
    void AnimateLanding();
    void PlayNudge();
    void TickDraw();
    void PlayThud(float height);
    // On the effects source, once, at `share` of the clip's volume; nothing at 0 or less.
    void PlayEffect(const eng::ClipPtr& clip, float share);

    InputCapture* capture_ = nullptr;
    int drawLevel_ = 0;  // how many steps of a full draw the pull has passed
};

}  // namespace Lyren
