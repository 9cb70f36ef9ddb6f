#include "sheets/BoxAnimator.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/render/SpriteRenderer.h"

namespace Vanta {

namespace {
int Wrap(int i, int n) {
    return ((i % n) + n) % n;
}
}  // namespace

void BoxAnimator::Awake() {
    preferences = VantaplexPrefs::Resource();
    hitboxes.clear();
    layerColInfo.clear();
    if (!spriteRenderer) {
        eng::LogWarningF("no SpriteRenderer attached to {}, looking for attached component...",
                         object->name);
        spriteRenderer = object->GetComponent<eng::SpriteRenderer>();
    }
    if (!rigidBody) FindBody();
}

void BoxAnimator::Start() {
    if (!playing || nextSheet) return;
    if (!mySheet) {
        eng::LogWarningF("BoxAnimator on {} is set to play but has no sheet", object->name);
        playing = false;
        return;
    }
    int n = mySheet->FrameCount();
    if (!initialised && randomFrameStart) {
        Play(mySheet, eng::Random::Range(0, n), n - 1, frameRate, looping, true);
        return;
    }
    Play(mySheet, frameRate, looping, !initialised);
}

// The forms without a rate keep the rate in force. frameRate already holds the body's time scale,
// so it is taken back out before the play applies it again; scaling it twice would slow a
// time-scaled body down further with every new sheet.
void BoxAnimator::Play(const Sheet* sheet) {
    Play(sheet, UnscaledRate(), false, false);
}
void BoxAnimator::Play(const Sheet* sheet, bool looping_) {
    Play(sheet, UnscaledRate(), looping_, false);
}
void BoxAnimator::Play(const Sheet* sheet, float rate, bool looping_) {
    Play(sheet, rate, looping_, false);
}
void BoxAnimator::Play(const Sheet* sheet, float rate, bool looping_, bool overRide_) {
    int n = sheet ? sheet->FrameCount() : 0;
    Play(sheet, 0, n - 1, rate, looping_, overRide_);
}

void BoxAnimator::Play(const Sheet* sheet, int startFrame_, int duration_, float rate,
                       bool looping_, bool overRide) {
    if (IsPlayingSheet(sheet) && !overRide) return;
    if (!sheet || sheet->FrameCount() < 1) {
        eng::LogErrorF(
            "BoxAnimator on {} was asked to play {}", object->name,
            sheet ? sheet->ToString() + ", which has no frames" : std::string("no sheet"));
        return;
    }
    StartPlay(sheet, startFrame_, duration_, rate, looping_);
    ClearNext();
    Initialise();
    playing = true;
    paused = false;
    for (int i = 0; i <= startFrame_; ++i) SetFrame(i);
    CheckCompatability(sheet);
}

void BoxAnimator::StartPlay(const Sheet* sheet, int s, int d, float r, bool l) {
    mySheet = sheet;
    startFrame = s;
    duration = d;
    playedFrames = 0;
    loops = 0;
    frameRate = r * BodyScale();
    looping = l;
}

void BoxAnimator::PlayTransition(const Sheet* sheet, float rate, const Sheet* sheet2, float rate2,
                                 bool looping2, bool overRide_) {
    if (!overRide_ && ((sheet && IsPlayingSheet(sheet)) || (sheet2 && IsPlayingSheet(sheet2))))
        return;
    if (!sheet || sheet->FrameCount() < 1) {
        eng::LogErrorF("BoxAnimator on {} was asked to play a transition without a first sheet",
                       object->name);
        return;
    }
    StartPlay(sheet, 0, sheet->FrameCount() - 1, rate, false);
    nextSheet = sheet2;
    nextFrameRate = rate2;  // scaled by the play that starts it
    nextLooping = looping2;
    Initialise();
    playing = true;
    paused = false;
    SetFrame(0);
    CheckCompatability(sheet);
    if (sheet2) CheckCompatability(sheet2);
}

void BoxAnimator::SetTransition(const Sheet* sheet, float rate, bool loop) {
    nextSheet = sheet;
    nextFrameRate = rate;
    nextLooping = loop;
}

void BoxAnimator::ClearNext() {
    nextSheet = nullptr;
    nextFrameRate = 10;
    nextLooping = false;
}

void BoxAnimator::Finish() {
    if (!mySheet) return;
    int n = mySheet->FrameCount();
    Play(mySheet, currentFrame, n - 1 - currentFrame, UnscaledRate(), false, true);
}

void BoxAnimator::SeekToFrame(int i) {
    if (!mySheet) return;
    int n = mySheet->FrameCount();
    startFrame = (i + startFrame - currentFrame) % n;
    SetFrame(i);
}

float BoxAnimator::UnscaledRate() const {
    float s = BodyScale();
    return s > 0 ? frameRate / s : frameRate;
}

int BoxAnimator::GetCurrentFrame() const {
    // The frame on show. It equals startFrame + playedFrames (mod n) while a sheet advances, and
    // unlike that sum it stays in range after a seek to a negative frame and stays on the last
    // frame once a sheet has ended, so frame properties are read from the frame actually shown.
    return currentFrame;
}

void BoxAnimator::Initialise() {
    initialised = true;
    startTime = time();
    SetupColliders();
}

void BoxAnimator::SetFrame(int newFrame) {
    if (!mySheet) return;
    currentFrame = Wrap(newFrame, mySheet->FrameCount());
    StepColliders(currentFrame);
    if (spriteRenderer) {
        spriteRenderer->sprite =
            mySheet->SpriteAt(currentFrame) ? mySheet->spriteList[size_t(currentFrame)] : nullptr;
    }
    object->SendMessageUpwards(kFrameMessage, this, false);
}

void BoxAnimator::CheckCompatability(const Sheet* sheet) const {
    if (version != sheet->GetVersion())
        eng::LogInfo(
            "Warning. Your Sheet Reader " + object->name + " and sheet " + sheet->ToString() +
            " are different versions. To avoid compatability issues, update sheets with the "
            "latest version of Vantaplex Editor");
}

void BoxAnimator::Update() {
    if (playing && !mySheet) playing = false;
    if (playing) {
        int n = mySheet->FrameCount();
        // Clock readings are floats: a frame boundary reached exactly must count as reached.
        int e = int(std::trunc((time() - startTime) * frameRate + 1e-4f));
        bool advanced = false;
        if (e != playedFrames && !paused) {
            playedFrames = e;
            advanced = true;
        }
        bool goesOn =
            (n >= 2 && playedFrames <= duration) || (n == 1 && playedFrames == 0) || looping;
        if (goesOn) {
            if (advanced) {
                SetFrame((startFrame + playedFrames) % n);
                if (currentFrame == 0) ++loops;
            }
        } else if (nextSheet) {
            Play(nextSheet, nextFrameRate, nextLooping);
        } else {
            playing = false;
        }
        frame = currentFrame;
    }
    if (!playing && mySheet && frame != currentFrame && !paused) {
        SetFrame(frame);
        frame = currentFrame;
    }
    if (pixelPerfect) SnapSprite();
    if (hitStop && time() - hitStopDuration > timeAtHitStop) EndHitStop();
}

void BoxAnimator::FixedUpdate() {
    if (hitStop) ShakeSprite();
}

void BoxAnimator::HitStop(float duration_) {
    if (paused) return;
    hitStopDuration = duration_;
    eng::Vec3 p = object->position();
    hitStopPosition = {p.x, p.y};
    FreezeBody();
    paused = true;
    hitStop = true;
    timeAtHitStop = time();
}

void BoxAnimator::EndHitStop() {
    if (spriteRenderer)
        spriteRenderer->object->SetPosition(eng::Vec3(hitStopPosition.x, hitStopPosition.y, 0));
    RestoreBody();
    float now = time();
    startTime += now - timeAtHitStop;
    if (startTime > now) startTime = now;
    hitStop = false;
    paused = false;
}

void BoxAnimator::SnapSprite() {
    if (!spriteRenderer || !spriteRenderer->sprite) return;
    float p = spriteRenderer->sprite->pixelsPerUnit;
    eng::Vec3 w = object->position();
    spriteRenderer->object->SetPosition(
        eng::Vec3(float(eng::RoundToInt(w.x * p)) / p, float(eng::RoundToInt(w.y * p)) / p, 0));
}

void BoxAnimator::ShakeSprite() {
    if (!spriteRenderer) return;
    float dx = eng::Random::Range(-0.02f, 0.02f);
    float dy = eng::Random::Range(-0.02f, 0.02f);
    spriteRenderer->object->SetPosition(
        eng::Vec3(hitStopPosition.x + dx, hitStopPosition.y + dy, 0));
}

}  // namespace Vanta
