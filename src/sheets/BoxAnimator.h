// Plays sheets on one sprite renderer: frames advance by a clock at a frame rate, loop or stop,
// can chain a second sheet, hold still at rate 0, freeze and shake for a short hit-stop, snap
// to whole pixels, and announce every shown frame with the "ApplyFrameProperties" message
// (sent upward, argument: this animator). While a sheet plays, each layer of its colliding
// hitbox groups is one box collider kept in step with the frames (BoxAnimatorColliders.cpp).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "sheets/Sheet.h"
#include "sheets/VantaplexPrefs.h"

namespace eng {
class BoxCollider2D;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace eng
namespace Lyren {
class CustomTimeBody;
}

namespace Vanta {

class ColliderInfo;

class BoxAnimator : public eng::Component {
  public:
    static constexpr const char* kFrameMessage = "ApplyFrameProperties";

    std::string version = "1.0";  // the reader's version, checked against each sheet's
    const VantaplexPrefs* preferences = nullptr;

    // The box last applied to each collider, and the collider record of each layer. Small
    // flat maps: a sheet has a handful of layers.
    std::vector<std::pair<eng::BoxCollider2D*, const Hitbox*>> hitboxes;
    std::vector<std::pair<eng::BoxCollider2D*, const Hitbox*>> oldHitboxes;
    std::vector<std::pair<const Layer*, ColliderInfo*>> layerColInfo;

    // Links (scene); the renderer and body default to those on the same object.
    eng::Rigidbody2D* rigidBody = nullptr;
    Lyren::CustomTimeBody* ctb = nullptr;
    eng::SpriteRenderer* spriteRenderer = nullptr;
    const Sheet* mySheet = nullptr;

    int frame = 0;  // the shown frame; writing it while nothing plays shows that frame
    float frameRate = 10;
    bool initialised = false;
    bool playing = false;  // set in the scene to start playing mySheet before the first frame
    bool paused = false;
    bool looping = false;
    bool ignoreTimeScale = false;
    bool randomFrameStart = false;
    bool pixelPerfect = false;

    int startFrame = 0;
    int duration = 0;
    int playedFrames = 0;
    int currentFrame = 0;
    const Sheet* nextSheet = nullptr;
    float nextFrameRate = 10;
    bool nextLooping = false;
    int loops = 0;
    float startTime = 0;
    bool hitStop = false;
    float timeAtHitStop = 0;
    eng::Vec2 hitStopPosition;
    float hitStopDuration = 0;
    eng::Vec3 oldVelocity;
    float oldGravityScale = 0;

    // The animator's clock: the body's own with a time-scaled body, else real time when
    // ignoring the time scale, else the scaled frame clock.
    float time() const;

    void Play(const Sheet* sheet);
    void Play(const Sheet* sheet, bool looping_);
    void Play(const Sheet* sheet, float rate, bool looping_);
    void Play(const Sheet* sheet, float rate, bool looping_, bool overRide_);
    void Play(const Sheet* sheet, int startFrame_, int duration_, float rate, bool looping_,
              bool overRide);
    void PlayTransition(const Sheet* sheet, float rate, const Sheet* sheet2, float rate2,
                        bool looping2, bool overRide_ = false);
    void SetTransition(const Sheet* sheet, float rate, bool loop);
    void ClearNext();
    void Finish();
    void SeekToFrame(int i);
    void SetFrameRate(float r) { frameRate = r; }

    void HitStop(float duration_);
    void EndHitStop();
    bool IsInHitStop() const { return hitStop; }

    bool IsPlaying() const { return playing; }
    bool IsPlayingSheet(const Sheet* sheet) const { return playing && mySheet == sheet; }
    const Sheet* GetSheet() const { return mySheet; }
    eng::SpriteRenderer* GetSpriteRenderer() const { return spriteRenderer; }
    int GetCurrentFrame() const;
    int GetPlayedFrames() const { return playedFrames; }
    float GetStartTime() const { return startTime; }
    int GetLoops() const { return loops; }

    // Collider queries (BoxAnimatorColliders.cpp).
    // The type of the box last applied to `col`; CopyFrame (with a logged error) for a collider
    // that isn't one of this animator's.
    Hitbox::FrameType GetColliderType(const eng::BoxCollider2D* col) const;
    const std::vector<BoxProperty>* GetColliderProperties(const eng::BoxCollider2D* col) const;
    const std::string* GetColliderBoxType(const eng::BoxCollider2D* col) const;
    static bool HasColliderOfType(const std::string& name, const Sheet* s, int frame);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    void StartPlay(const Sheet* sheet, int s, int d, float r, bool l);
    void Initialise();
    void SetFrame(int newFrame);
    void CheckCompatability(const Sheet* sheet) const;
    float BodyScale() const;     // the time-scaled body's scale, 1 without one
    float UnscaledRate() const;  // frameRate without the body's scale

    // Hitbox colliders (BoxAnimatorColliders.cpp).
    void SetupColliders();
    void StepColliders(int f);
    void SendUnban(eng::BoxCollider2D* col);
    ColliderInfo* InfoOf(const Layer* layer) const;
    ColliderInfo* AddPair(eng::Object* child, int g, const Layer& layer, const BoxData& d,
                          bool trigger);

    std::vector<const BoxData*> groupData_;  // box type of each group of the sheet set up

    // The body link (BoxAnimatorBody.cpp): the clock, and freezing for a hit-stop.
    void FindBody();
    void FreezeBody();
    void RestoreBody();
    void SnapSprite();
    void ShakeSprite();
};

}  // namespace Vanta
