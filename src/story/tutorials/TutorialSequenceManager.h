// The story level's coordinator. The scene's parts are wired to it, and it moves the story on:
// the intro dialogues and the guided first jump, the music of the eagle scenes, the way onward
// opened by the rescue, the front pictures told over the flock's page, the flock flying off in
// slow motion until the archer's next jump, and the last dialogue at the exit, after which the
// level counts as played and the title opens. Its timed steps are routines that wait on the
// game clock.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Curve.h"
#include "engine/Routine.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"
#include "tweens/SimpleAnimation.h"

namespace eng {
class Animator;
class Collider;
class Object;
class SpriteRenderer;
}  // namespace eng

namespace Lyren {

class Creature;
class Eagle;
class EventSequence;
class Fader;
class FollowCamera;
class IntroSlide;
class LyrenAppearanceSwitcher;
class MusicPlayer;
class SequencePlayer;
class SpeechBubble;
class Tutorial;
class TutorialStoryExit;

class TutorialSequenceManager : public eng::Component {
  public:
    SequencePlayer* introSequencePlayer = nullptr;
    SequencePlayer* sceneFiveSequencePlayer = nullptr;
    std::shared_ptr<const EventSequence> introSequence2, eagleFlockSequence, shootingEaglesSequence,
        finalSequence;
    Tutorial* inputTutorial = nullptr;
    SpeechBubble* tutorialBubble1 = nullptr;
    Eagle* eagle = nullptr;
    Creature* creature = nullptr;
    eng::Animator* bubbleCluster = nullptr;
    eng::SpriteRenderer* frontSlideRenderer = nullptr;
    eng::SpritePtr frontSlide1, frontSlide2;
    IntroSlide* flockSlide = nullptr;
    IntroSlide* creatureSlide = nullptr;
    eng::Collider* rightWall = nullptr;
    LyrenAppearanceSwitcher* switcher = nullptr;
    eng::Object* eagleFlock = nullptr;
    SimpleAnimation timeDilation;
    eng::Curve timeCurveIn = eng::Curve::Linear(0, 1, 1, 0.2f);
    eng::Curve timeCurveOut = eng::Curve::Linear(0, 0.2f, 1, 1);
    SpeechBubble* rabbitBubble = nullptr;
    FollowCamera* followCamera = nullptr;
    Fader* fader = nullptr;
    TutorialStoryExit* storyExit = nullptr;
    eng::ClipPtr eaglesMusic, titleMusic;
    MusicPlayer* musicPlayer = nullptr;

    // The story's reactions and steps, in the order the level meets them.
    void FinishedIntroSequenceOne();
    eng::Routine QueueTutorialSequenceTwo();
    eng::Routine StartIntroSequenceTwo();
    void FinishedIntroSequenceTwo();
    void FinishedIntroTutorial() {}
    void ReachedCreatureScreen();
    void HideCreatureBubble();
    void SavedCreature();
    eng::Routine ShowBubbleCluster();
    void ReachedFinalScreen();
    eng::Routine ProceedFromFlockSlide();
    void FinishedFlockSlide();
    eng::Routine PlayShootingEagleSequence();
    void FinishedSecondFront();
    eng::Routine ReturnToEaglesFlyingAway();
    void EaglesFlyAway();
    void PrepareFinalSequence();
    eng::Routine PlayFinalSequence();
    void ExitLevel();

    void Start() override;
    void OnDestroy() override;

  private:
    void PlayMusic(const eng::ClipPtr& clip);
    void StopListening();
    // Hands the slow-motion tween to the scene's runner; the game's speed follows its value.
    void RunTimeDilation();
    // The touch of the exit that began the ending; later touches leave it be.
    bool ending_ = false;
};

}  // namespace Lyren
