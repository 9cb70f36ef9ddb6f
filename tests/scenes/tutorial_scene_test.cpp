// The story tutorial's scene built headless from a fresh data folder, its coordinator driven
// step by step: the timed steps and their order, the slides, the slow motion and the ending.
#include <gtest/gtest.h>

#include <filesystem>

#include "archer/Archer.h"
#include "archer/LyrenAppearanceSwitcher.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/GameTime.h"
#include "frame/camera/GameCamera.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "progress/records/SaveFile.h"
#include "scenes/SceneNames.h"
#include "scenes/Scenes.h"
#include "story/SequencePlayer.h"
#include "story/tutorials/IntroSlide.h"
#include "story/tutorials/Tutorial.h"
#include "story/tutorials/TutorialBackground.h"
#include "story/tutorials/TutorialSequenceManager.h"
#include "story/tutorials/TutorialStoryExit.h"

using namespace Lyren;

namespace {

// Builds the story tutorial from an empty data folder and moves it along by ending sequences and
// raising events by hand, with frames run in between. Opening brings the story to its first words
// and ends them, and can cut the link to the next step so that a test may start a later part
// undisturbed. The timed steps are checked from both sides, about a tenth of a second before and
// after they are due. The destructor takes the scene down before it gives the data folder back and
// deletes it.
struct TutorialScene {
    eng::Engine e;
    std::string dir;
    explicit TutorialScene(const std::string& name) {
        eng::SetLogEcho(false);
        // The name keeps the tests' folders apart, and removing an old one first means no save
        // from an earlier run is found.
        dir = std::filesystem::temp_directory_path().string() + "/lyren-tutorial-" + name;
        std::filesystem::remove_all(dir);
        eng::Paths::SetDataDirOverride(dir);
        Scenes::Setup(e);
        e.LoadSceneNow(Scenes::kTutorial);
        e.Frame(1.f / 60);
    }
    ~TutorialScene() {
        // The objects go while the folder is still set, so anything they do on the way out can't
        // touch the real data folder.
        e.DestroyAllImmediate();
        eng::Paths::SetDataDirOverride("");
        std::filesystem::remove_all(dir);
    }
    TutorialSequenceManager& m() { return *e.FindComponent<TutorialSequenceManager>(); }
    Archer& archer() { return *GameEngine::e->archer; }
    // Runs game seconds at the normal speed.
    void Seconds(float s) {
        // Rounded like a count of frames: 0.4 seconds is 24 of them, with 0.5 added so that a
        // product just under 24 isn't cut to 23.
        for (int i = 0; i < int(s * 60 + 0.5f); ++i) e.Frame(1.f / 60);
    }
    // Plays the opening up to the first words: the archer comes down, is set on her spot and
    // talks. With `andGoOn` off, their end moves the story no further.
    void Opening(bool andGoOn) {
        // Waits at most 900 frames, 15 seconds, for the archer to come down and start talking.
        for (int i = 0; i < 900 && !m().introSequencePlayer->playing(); ++i) e.Frame(1.f / 60);
        ASSERT_TRUE(m().introSequencePlayer->playing());
        // Must come before EndSequence. The manager listens for that end, and would start the
        // timed steps of the intro in the middle of the test's own.
        if (!andGoOn) m().introSequencePlayer->endedSequence.RemoveListener(&m());
        m().introSequencePlayer->EndSequence();
    }
    // A missing player or sequence counts as not playing, so a sequence that failed to load can't
    // match an empty current one. Sequences are compared by pointer, not by name.
    bool Plays(SequencePlayer* p, const std::shared_ptr<const EventSequence>& s) {
        return p && s && p->playing() && p->currentSequence == s;
    }
};

}  // namespace

// Counted from the end of the first words, the checks fall at 0.4 and 0.6 seconds for the pause,
// and at 1.9 and 2.1 for the second words. The pause has to last from the one step to the other
// and end as the words begin.
TEST(TutorialScene, TheIntroWaitsHalfASecondForTheHintAndTwoSecondsForTheSecondWords) {
    TutorialScene s("intro");
    TutorialSequenceManager& m = s.m();
    ASSERT_TRUE(m.introSequence2);
    s.Opening(true);
    s.Seconds(0.4f);
    EXPECT_FALSE(s.archer().paused());
    s.Seconds(0.2f);
    EXPECT_TRUE(s.archer().paused()) << "no launch between the two intro sequences";
    s.Seconds(1.3f);
    EXPECT_FALSE(s.Plays(m.introSequencePlayer, m.introSequence2));
    EXPECT_TRUE(s.archer().paused());
    s.Seconds(0.2f);
    EXPECT_TRUE(s.Plays(m.introSequencePlayer, m.introSequence2));
    EXPECT_FALSE(s.archer().paused());

    // Its end starts the guided jump on the same player; that end moves the story no further.
    m.introSequencePlayer->EndSequence();
    ASSERT_TRUE(m.introSequencePlayer->currentSequence);
    // Told by its name, since the same player goes from one sequence straight to the next.
    EXPECT_EQ(m.introSequencePlayer->currentSequence->name, "guided_jump");
    EXPECT_TRUE(m.introSequencePlayer->playing());
}

TEST(TutorialScene,
     TheFlockPageShowsBothFrontPicturesInTurnAndTheFlockSlowsTheGameUntilTheNextJump) {
    TutorialScene s("flock");
    TutorialSequenceManager& m = s.m();
    ASSERT_TRUE(m.frontSlide1 && m.frontSlide2 && m.eagleFlockSequence && m.shootingEaglesSequence);
    // The intro's next step is cut off, so its pause and second words don't mix with the flock
    // page's timing.
    s.Opening(false);
    m.ReachedFinalScreen();
    EXPECT_FALSE(m.followCamera->enabled());
    EXPECT_FALSE(m.inputTutorial->object->activeSelf());
    s.Seconds(0.9f);
    EXPECT_NE(m.frontSlideRenderer->sprite, m.frontSlide1);
    s.Seconds(0.2f);
    EXPECT_EQ(m.frontSlideRenderer->sprite, m.frontSlide1);
    EXPECT_FALSE(m.switcher->showingBram()) << "the story goes on as Lyren";
    s.Seconds(2.8f);
    EXPECT_FALSE(s.Plays(m.sceneFiveSequencePlayer, m.eagleFlockSequence));
    s.Seconds(0.2f);
    EXPECT_TRUE(s.Plays(m.sceneFiveSequencePlayer, m.eagleFlockSequence));

    m.sceneFiveSequencePlayer->EndSequence();
    EXPECT_EQ(m.frontSlideRenderer->sprite, m.frontSlide2);
    s.Seconds(2.9f);
    EXPECT_FALSE(s.Plays(m.sceneFiveSequencePlayer, m.shootingEaglesSequence));
    s.Seconds(0.2f);
    EXPECT_TRUE(s.Plays(m.sceneFiveSequencePlayer, m.shootingEaglesSequence));

    m.sceneFiveSequencePlayer->EndSequence();
    s.Seconds(1.1f);
    EXPECT_TRUE(m.followCamera->enabled());
    EXPECT_EQ(m.frontSlideRenderer->sprite, nullptr);
    EXPECT_FALSE(m.eagleFlock->activeSelf());
    s.Seconds(1);
    EXPECT_TRUE(m.eagleFlock->activeSelf());
    s.Seconds(1.5f);
    // Bounds rather than an exact value: the scale follows a curve, and the point reached at this
    // moment isn't what is tested. It has to be clearly below 1 but not stopped.
    const float slowed = GameTime::timeScale();
    EXPECT_LT(slowed, 0.9f) << "the flock takes off in slow motion";
    EXPECT_GT(slowed, 0.f);

    s.archer().jumpEvent.Invoke();  // the archer's next jump
    // A second and a half of engine time for the rest of the curve; the return to full speed isn't
    // immediate.
    for (int i = 0; i < 90; ++i) s.e.Frame(1.f / 60);
    EXPECT_FLOAT_EQ(GameTime::timeScale(), 1) << "back to full speed along the curve's end";
}

// The final words are due one second after the first touch. At 0.9 seconds they aren't playing; at
// 1.1 they are, though only 0.6 have passed since the second touch, so that touch didn't start the
// wait again.
TEST(TutorialScene, TheExitEndsTheStoryOnceSavesItAsPlayedAndOpensTheTitle) {
    TutorialScene s("exit");
    TutorialSequenceManager& m = s.m();
    ASSERT_TRUE(m.finalSequence);
    s.Opening(false);
    m.storyExit->storyExit.Invoke();
    s.Seconds(0.5f);
    m.storyExit->storyExit.Invoke();  // a second touch on the way out
    s.Seconds(0.4f);
    EXPECT_FALSE(s.Plays(m.introSequencePlayer, m.finalSequence));
    s.Seconds(0.2f);
    EXPECT_TRUE(s.Plays(m.introSequencePlayer, m.finalSequence));
    EXPECT_FALSE(GameSystem::system->saveData.playedTutorial) << "nothing is played before the end";

    m.introSequencePlayer->EndSequence();
    EXPECT_TRUE(GameSystem::system->saveData.playedTutorial);
    // Read from the file and not from the record in memory, before another frame is run, so a save
    // put off until later would be caught.
    auto onDisk = SaveFile::Read(GameSystem::GetSavePath() + SaveFile::kFileName);
    ASSERT_TRUE(onDisk);
    EXPECT_TRUE(onDisk.value().playedTutorial) << "written at once";
    // Stops as soon as the title is up, and after 240 frames, four seconds, at the latest.
    for (int i = 0; i < 240 && s.e.activeScene() != Scenes::kTitle; ++i) s.e.Frame(1.f / 60);
    EXPECT_EQ(s.e.activeScene(), Scenes::kTitle);
}

TEST(TutorialScene, ASlideTriggersOnceAndSetsTheArcherDownOnlyAfterHerThrowHasLanded) {
    TutorialScene s("slide");
    s.Opening(false);
    IntroSlide& slide = *s.m().creatureSlide;
    int raised = 0;
    // The address of the counter serves as the listener's identity; the count shows how often the
    // slide announced itself.
    slide.slideTriggered.AddListener(&raised, [&] { ++raised; });
    eng::Collider* archerCollider = s.archer().object->GetComponent<eng::Collider>();
    ASSERT_NE(archerCollider, nullptr);
    // She comes flying in from the slide's start.
    s.archer().object->SetPosition({slide.startPos.x, slide.startPos.y, 0});
    // Puts her in flight, so the slide is entered during a throw and has a landing to wait for.
    s.archer().DropFromPosition();
    slide.OnTriggerEnter(nullptr);
    EXPECT_FALSE(slide.triggered()) << "only the archer triggers it";
    slide.OnTriggerEnter(archerCollider);
    // Entering again must not raise the event a second time, hence the 1 below.
    slide.OnTriggerEnter(archerCollider);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(slide.preparedForSequence());
    ASSERT_NE(slide.collider, nullptr);
    EXPECT_TRUE(slide.collider->enabled()) << "the way back closes";
    s.e.Frame(1.f / 60);
    EXPECT_TRUE(s.archer().isInFlight());
    EXPECT_FALSE(slide.finishedSequence()) << "the sequence waits for the landing";
    // At most ten seconds for the landing. The extra frame afterwards lets the slide notice it and
    // set her down.
    for (int i = 0; i < 600 && s.archer().isInFlight(); ++i) s.e.Frame(1.f / 60);
    s.e.Frame(1.f / 60);
    EXPECT_TRUE(slide.finishedSequence());
    EXPECT_NEAR(s.archer().object->position().x, slide.endPos.x, 1e-4f);
    EXPECT_NEAR(s.archer().object->position().y, slide.endPos.y, 1e-4f);
    // Her anchor has to move with her, not just the drawn position.
    EXPECT_NEAR(s.archer().anchorPosition().x, slide.endPos.x, 1e-4f);
    EXPECT_TRUE(s.Plays(slide.player, slide.sequence));
}

// Needs no engine or scene. Pages 3 and 7 lie past the three pictures and -1 before them, and all
// three fall back to picture 0. The sprites are separate objects compared by pointer, so blank
// ones are enough to tell them apart.
TEST(TutorialScene, TheBackgroundShowsEachPagesPictureAndTheFirstWhereAPageHasNone) {
    TutorialBackground b;
    for (int i = 0; i < 3; ++i) b.sprites.push_back(std::make_shared<eng::Sprite>());
    struct Case {
        int page, shown;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {7, 0}, {-1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(b.SpriteForPage(c.page), b.sprites[size_t(c.shown)]) << c.page;
}
