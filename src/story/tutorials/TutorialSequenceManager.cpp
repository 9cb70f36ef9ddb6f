#include "story/tutorials/TutorialSequenceManager.h"

#include "archer/Archer.h"
#include "archer/LyrenAppearanceSwitcher.h"
#include "creatures/Creature.h"
#include "creatures/Eagle.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/GameTime.h"
#include "frame/camera/GameCamera.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "sound/MusicPlayer.h"
#include "story/SequencePlayer.h"
#include "story/text/SpeechBubble.h"
#include "story/tutorials/IntroSlide.h"
#include "story/tutorials/Tutorial.h"
#include "story/tutorials/TutorialStoryExit.h"
#include "tweens/Fader.h"
#include "tweens/GlobalAnimator.h"

namespace Lyren {

namespace {
constexpr float kSlowDownSeconds = 3;
constexpr float kSpeedUpSeconds = 1;

Archer* TheArcher() {
    return GameEngine::e ? GameEngine::e->archer : nullptr;
}

void FadeOut(Fader* f) {
    if (f) f->FadeOut();
}

void FadeIn(Fader* f) {
    if (f) f->FadeIn();
}

void SetCamera(FollowCamera* c, bool on) {
    if (c) c->SetEnabled(on);
}
}  // namespace

void TutorialSequenceManager::Start() {
    if (switcher) switcher->AppearAsBram();
    // The intro sequence player's first sequence is begun by a part of the scene; its end is the
    // first step of the story.
    if (introSequencePlayer)
        introSequencePlayer->endedSequence.AddListener(this,
                                                       [this] { FinishedIntroSequenceOne(); });
    if (creature) creature->saved.AddListener(this, [this] { SavedCreature(); });
    if (creatureSlide)
        creatureSlide->slideTriggered.AddListener(this, [this] { ReachedCreatureScreen(); });
    if (flockSlide) flockSlide->slideTriggered.AddListener(this, [this] { ReachedFinalScreen(); });
    if (eagle) eagle->defeatedEvent.AddListener(this, [this] { HideCreatureBubble(); });
    if (storyExit) storyExit->storyExit.AddListener(this, [this] { PrepareFinalSequence(); });
    timeDilation.SetParams(0, 1, kSlowDownSeconds, timeCurveIn, false, true, 0);
}

// The runner calls back each frame the tween runs and once more with its end value, so the game
// ends up at the curve's last speed rather than at the one of the frame before. The factor is
// left standing after the tween, and set only while no menu holds the game.
void TutorialSequenceManager::RunTimeDilation() {
    GlobalAnimator::AnimateProperty(
        [this](float v) {
            if (!GameEngine::e || !GameEngine::e->isInMenu()) GameTime::SetEffector(this, v);
        },
        timeDilation);
}

void TutorialSequenceManager::OnDestroy() {
    StopListening();
    // The factor stays while the level lasts; it must not outlive the level.
    GameTime::RemoveEffector(this);
}

void TutorialSequenceManager::StopListening() {
    if (introSequencePlayer) introSequencePlayer->endedSequence.RemoveListener(this);
    if (sceneFiveSequencePlayer) sceneFiveSequencePlayer->endedSequence.RemoveListener(this);
    if (creature) creature->saved.RemoveListener(this);
    if (creatureSlide) creatureSlide->slideTriggered.RemoveListener(this);
    if (flockSlide) flockSlide->slideTriggered.RemoveListener(this);
    if (eagle) eagle->defeatedEvent.RemoveListener(this);
    if (storyExit) storyExit->storyExit.RemoveListener(this);
    if (Archer* a = TheArcher()) a->jumpEvent.RemoveListener(this);
}

void TutorialSequenceManager::PlayMusic(const eng::ClipPtr& clip) {
    if (musicPlayer && clip) musicPlayer->Play(clip, true, 0);
}

// ---- the intro --------------------------------------------------------------------------------

void TutorialSequenceManager::FinishedIntroSequenceOne() {
    if (switcher) switcher->AppearAsBram();
    StartRoutine(QueueTutorialSequenceTwo());
}

eng::Routine TutorialSequenceManager::QueueTutorialSequenceTwo() {
    co_await eng::WaitSeconds(0.5f);
    if (tutorialBubble1) tutorialBubble1->Show();
    StartRoutine(StartIntroSequenceTwo());
    if (introSequencePlayer) introSequencePlayer->endedSequence.RemoveListener(this);
    if (Archer* a = TheArcher()) a->AddInputBlocker(object);
}

eng::Routine TutorialSequenceManager::StartIntroSequenceTwo() {
    co_await eng::WaitSeconds(1.5f);
    if (introSequencePlayer) {
        introSequencePlayer->BeginSequence(introSequence2, false);
        introSequencePlayer->endedSequence.AddListener(this,
                                                       [this] { FinishedIntroSequenceTwo(); });
    }
    if (Archer* a = TheArcher()) a->RemoveInputBlocker(object);
}

void TutorialSequenceManager::FinishedIntroSequenceTwo() {
    if (inputTutorial) inputTutorial->StartTutorial();
    if (introSequencePlayer) introSequencePlayer->endedSequence.RemoveListener(this);
}

// ---- the caged creature -----------------------------------------------------------------------

void TutorialSequenceManager::ReachedCreatureScreen() {
    PlayMusic(eaglesMusic);
}

void TutorialSequenceManager::HideCreatureBubble() {
    if (rabbitBubble) rabbitBubble->Hide();
}

void TutorialSequenceManager::SavedCreature() {
    if (rightWall) rightWall->SetEnabled(false);
    StartRoutine(ShowBubbleCluster());
}

eng::Routine TutorialSequenceManager::ShowBubbleCluster() {
    co_await eng::WaitSeconds(1);
    if (bubbleCluster) bubbleCluster->SetEnabled(true);
}

// ---- the flock's page and its front pictures --------------------------------------------------

void TutorialSequenceManager::ReachedFinalScreen() {
    FadeOut(fader);
    if (inputTutorial) inputTutorial->object->SetActive(false);
    SetCamera(followCamera, false);
    StartRoutine(ProceedFromFlockSlide());
}

eng::Routine TutorialSequenceManager::ProceedFromFlockSlide() {
    co_await eng::WaitSeconds(1);
    FadeIn(fader);
    if (switcher) switcher->AppearAsLyren();
    if (frontSlideRenderer) {
        frontSlideRenderer->SetEnabled(true);
        frontSlideRenderer->sprite = frontSlide1;
    }
    co_await eng::WaitSeconds(3);
    if (sceneFiveSequencePlayer) {
        sceneFiveSequencePlayer->endedSequence.AddListener(this, [this] { FinishedFlockSlide(); });
        sceneFiveSequencePlayer->BeginSequence(eagleFlockSequence, false);
    }
}

void TutorialSequenceManager::FinishedFlockSlide() {
    if (frontSlideRenderer) frontSlideRenderer->sprite = frontSlide2;
    StartRoutine(PlayShootingEagleSequence());
}

eng::Routine TutorialSequenceManager::PlayShootingEagleSequence() {
    co_await eng::WaitSeconds(3);
    if (!sceneFiveSequencePlayer) co_return;
    sceneFiveSequencePlayer->BeginSequence(shootingEaglesSequence, true);
    sceneFiveSequencePlayer->endedSequence.RemoveListener(this);
    sceneFiveSequencePlayer->endedSequence.AddListener(this, [this] { FinishedSecondFront(); });
}

void TutorialSequenceManager::FinishedSecondFront() {
    StartRoutine(ReturnToEaglesFlyingAway());
}

eng::Routine TutorialSequenceManager::ReturnToEaglesFlyingAway() {
    FadeOut(fader);
    co_await eng::WaitSeconds(1);
    SetCamera(followCamera, true);
    if (frontSlideRenderer) frontSlideRenderer->sprite = nullptr;
    co_await eng::WaitSeconds(1);
    FadeIn(fader);
    if (eagleFlock) eagleFlock->SetActive(true);
    RunTimeDilation();
    if (Archer* a = TheArcher()) a->jumpEvent.AddListener(this, [this] { EaglesFlyAway(); });
}

void TutorialSequenceManager::EaglesFlyAway() {
    GlobalAnimator::ClearAnimator(timeDilation);
    timeDilation.SetParams(0, 1, kSpeedUpSeconds, timeCurveOut, false, true, 0);
    RunTimeDilation();
    if (Archer* a = TheArcher()) a->jumpEvent.RemoveListener(this);
}

// ---- the ending -------------------------------------------------------------------------------

void TutorialSequenceManager::PrepareFinalSequence() {
    // Touching the exit again while the ending is on its way would queue a second ending.
    if (ending_) return;
    ending_ = true;
    FadeOut(fader);
    SetCamera(followCamera, false);
    StartRoutine(PlayFinalSequence());
}

eng::Routine TutorialSequenceManager::PlayFinalSequence() {
    co_await eng::WaitSeconds(1);
    if (introSequencePlayer) {
        introSequencePlayer->endedSequence.RemoveListener(this);
        introSequencePlayer->endedSequence.AddListener(this, [this] { ExitLevel(); });
        introSequencePlayer->BeginSequence(finalSequence, false);
    }
    PlayMusic(titleMusic);
}

void TutorialSequenceManager::ExitLevel() {
    if (introSequencePlayer) introSequencePlayer->endedSequence.RemoveListener(this);
    if (GameEngine::e) GameEngine::e->AddMenu(object);
    GameSystem* sys = GameSystem::system;
    if (!sys) return;
    sys->saveData.playedTutorial = true;
    GameSystem::Save();
    eng::LogInfo("The story tutorial is played; on to the title");
    sys->LoadTitleScene();
}

}  // namespace Lyren
