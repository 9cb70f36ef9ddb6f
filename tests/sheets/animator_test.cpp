#include <gtest/gtest.h>

#include "SheetFixtures.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/CustomTimeBody.h"
#include "sheets/BoxAnimator.h"

using namespace Vanta;
using sheets_test::FrameRecorder;
using sheets_test::MakeSheet;

namespace {

class AnimatorTest : public ::testing::Test {
  protected:
    AnimatorTest() {
        eng::SetLogEcho(false);
        owner = e.CreateObject("Archer");
        recorder = owner->AddComponent<FrameRecorder>();
        renderer = owner->AddComponent<eng::SpriteRenderer>();
        anim = owner->AddComponent<BoxAnimator>();
    }
    // Runs frames of `dt` until `seconds` more have passed.
    void Run(float seconds, float dt = 0.01f) {
        int n = int(seconds / dt + 0.5f);
        for (int i = 0; i < n; ++i) e.Frame(dt);
    }
    // Frames of `dt` until the animator shows `f`; the clock reading then (or -1).
    float TimeOfFrame(BoxAnimator* a, int f, float limit = 5, float dt = 0.01f) {
        for (int i = 0; i < int(limit / dt); ++i) {
            if (a->currentFrame == f) return e.time.time;
            e.Frame(dt);
        }
        return -1;
    }

    eng::Engine e;
    eng::Object* owner;
    FrameRecorder* recorder;
    eng::SpriteRenderer* renderer;
    BoxAnimator* anim;
};

TEST_F(AnimatorTest, NonLoopingSheetShowsEachFrameOnceAndStopsOnTheLast) {
    auto s = MakeSheet(4);
    anim->Play(s.get(), 10, false);
    Run(0.35f);
    EXPECT_TRUE(anim->IsPlayingSheet(s.get()));
    EXPECT_EQ(anim->currentFrame, 3);
    Run(0.05f);  // the elapsed count reaches 4 at 0.4 s
    EXPECT_FALSE(anim->IsPlayingSheet(s.get()));
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(anim->currentFrame, 3);
    EXPECT_EQ(renderer->sprite, s->spriteList[3]) << "the last frame stays on the sprite";
    EXPECT_EQ(recorder->shown, (std::vector<int>{0, 1, 2, 3}));
    Run(1);
    EXPECT_EQ(recorder->shown.size(), 4u);
}

TEST_F(AnimatorTest, OneFrameSheetEndsAfterOneFrameTime) {
    auto s = MakeSheet(1);
    anim->Play(s.get(), 10, false);
    Run(0.09f);
    EXPECT_TRUE(anim->IsPlaying());
    Run(0.02f);
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(AnimatorTest, StartingAtAFrameShowsEveryFrameUpToItAtOnce) {
    auto s = MakeSheet(8);
    anim->Play(s.get(), 3, 4, 10, false, false);
    EXPECT_EQ(recorder->shown, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(anim->GetCurrentFrame(), 3);
    Run(0.1f);
    EXPECT_EQ(recorder->shown.back(), 4);
    Run(0.4f);
    EXPECT_EQ(recorder->shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(AnimatorTest, FinishPlaysTheRestOnceAndStops) {
    auto s = MakeSheet(6);
    anim->Play(s.get(), 10, true);
    ASSERT_GE(TimeOfFrame(anim, 2), 0);
    recorder->shown.clear();
    anim->Finish();
    EXPECT_FALSE(anim->looping);
    Run(1);
    // Finish restarts the play at the shown frame: 0..2 pass again at once, then 3..5 in time.
    EXPECT_EQ(recorder->shown, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(anim->currentFrame, 5);
}

TEST_F(AnimatorTest, RateZeroHoldsItsFrameUntilSought) {
    auto s = MakeSheet(5);
    anim->Play(s.get(), 0, true, true);
    Run(2);
    EXPECT_EQ(anim->currentFrame, 0);
    EXPECT_TRUE(anim->IsPlaying());
    anim->SeekToFrame(3);
    Run(2);
    EXPECT_EQ(anim->currentFrame, 3);
    EXPECT_EQ(anim->GetCurrentFrame(), 3);
    EXPECT_TRUE(anim->IsPlaying()) << "a sheet at rate 0 never ends by itself";
}

TEST_F(AnimatorTest, SeekToMinusOneShowsTheLastFrameAndAdvancesFromThere) {
    auto s = MakeSheet(5);
    anim->Play(s.get(), 10, true);
    Run(0.12f);
    anim->SeekToFrame(-1);
    EXPECT_EQ(anim->currentFrame, 4);
    EXPECT_EQ(anim->GetCurrentFrame(), 4);
    EXPECT_EQ(renderer->sprite, s->spriteList[4]);
    Run(0.1f);
    EXPECT_EQ(anim->currentFrame, 0);
    EXPECT_EQ(anim->GetLoops(), 1);
}

TEST_F(AnimatorTest, ReplayingTheSameSheetChangesNothingUnlessOverridden) {
    auto s = MakeSheet(4);
    anim->Play(s.get(), 10, true);
    Run(0.25f);
    float start = anim->GetStartTime();
    anim->Play(s.get(), 10, true);
    EXPECT_EQ(anim->GetStartTime(), start);
    EXPECT_EQ(anim->currentFrame, 2);
    anim->Play(s.get(), 10, true, true);
    EXPECT_EQ(anim->currentFrame, 0);
    EXPECT_GT(anim->GetStartTime(), start);
}

TEST_F(AnimatorTest, WritingTheFrameWhileIdleShowsIt) {
    auto s = MakeSheet(4);
    anim->Play(s.get(), 10, false);
    Run(0.5f);
    ASSERT_FALSE(anim->IsPlaying());
    anim->frame = 1;
    e.Frame(0.01f);
    EXPECT_EQ(anim->currentFrame, 1);
    EXPECT_EQ(renderer->sprite, s->spriteList[1]);
}

TEST_F(AnimatorTest, TransitionPlaysTheSecondSheetAfterTheFirst) {
    auto a = MakeSheet(3, "a");
    auto b = MakeSheet(4, "b");
    anim->PlayTransition(a.get(), 10, b.get(), 5, true);
    EXPECT_EQ(anim->nextSheet, b.get());
    Run(0.31f);
    EXPECT_TRUE(anim->IsPlayingSheet(b.get()));
    EXPECT_TRUE(anim->looping);
    EXPECT_FLOAT_EQ(anim->frameRate, 5);
    EXPECT_EQ(anim->nextSheet, nullptr);
    // SetTransition only sets what follows.
    anim->Play(a.get(), 10, false, true);
    anim->SetTransition(b.get(), 10, false);
    Run(0.35f);
    EXPECT_TRUE(anim->IsPlayingSheet(b.get()));
    EXPECT_FALSE(anim->looping);
}

TEST_F(AnimatorTest, AHitStopDelaysLaterFramesByItsLengthAndASecondIsIgnored) {
    auto s = MakeSheet(8);
    eng::Object* other = e.CreateObject("Reference");
    auto* ref = other->AddComponent<BoxAnimator>();
    anim->Play(s.get(), 10, false);
    ref->Play(s.get(), 10, false);
    Run(0.15f);
    anim->HitStop(0.1f);
    EXPECT_TRUE(anim->IsInHitStop());
    anim->HitStop(0.5f);
    EXPECT_FLOAT_EQ(anim->hitStopDuration, 0.1f) << "a second hit-stop during the first is ignored";
    float stopped = TimeOfFrame(anim, 5);
    ASSERT_GT(stopped, 0);
    EXPECT_FALSE(anim->IsInHitStop());
    // Frame 5 is due at 0.5 s; after a 0.1 s stop at 0.6 s (give or take the frame that ends it).
    EXPECT_NEAR(stopped, 0.6f, 0.015f);
    EXPECT_EQ(recorder->shown, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(AnimatorTest, TheSpriteShakesDuringAHitStopAndReturns) {
    eng::Object* spriteObj = e.CreateObject("Sprite", owner);
    auto* r = spriteObj->AddComponent<eng::SpriteRenderer>();
    anim->spriteRenderer = r;
    owner->SetPosition({1, 2, 0});
    auto s = MakeSheet(4);
    anim->Play(s.get(), 10, true);
    anim->HitStop(0.1f);
    bool moved = false;
    for (int i = 0; i < 4; ++i) {
        e.Frame(0.02f);
        eng::Vec3 p = spriteObj->position();
        EXPECT_LE(std::abs(p.x - 1), 0.02f + 1e-5f);
        EXPECT_LE(std::abs(p.y - 2), 0.02f + 1e-5f);
        moved |= p.x != 1 || p.y != 2;
    }
    EXPECT_TRUE(moved);
    Run(0.1f);
    EXPECT_EQ(spriteObj->position(), eng::Vec3(1, 2, 0));
}

TEST_F(AnimatorTest, PixelSnapPutsTheSpriteOnWholePixels) {
    eng::Object* spriteObj = e.CreateObject("Sprite", owner);
    anim->spriteRenderer = spriteObj->AddComponent<eng::SpriteRenderer>();
    anim->pixelPerfect = true;
    auto s = MakeSheet(2);  // 32 pixels per unit
    anim->Play(s.get(), 10, true);
    struct Case {
        float x, y, wantX, wantY;
    };
    // 0.5 / 32 and 1.5 / 32 lie exactly between pixels: they go to the even neighbour.
    for (Case c :
         {Case{0.1f, -0.2f, 3 / 32.f, -6 / 32.f}, Case{0.5f / 32, 1.5f / 32, 0, 2 / 32.f}}) {
        owner->SetPosition({c.x, c.y, 0});
        e.Frame(0.01f);
        EXPECT_FLOAT_EQ(spriteObj->position().x, c.wantX);
        EXPECT_FLOAT_EQ(spriteObj->position().y, c.wantY);
    }
}

TEST_F(AnimatorTest, ATimeScaledBodyHalvesTheRateAndSuppliesTheClock) {
    auto* body = owner->AddComponent<eng::Rigidbody2D>();
    body->SetBodyType(eng::RigidbodyType2D::Kinematic);
    auto* ctb = owner->AddComponent<Lyren::CustomTimeBody>();
    ctb->scale(0.5f);
    anim->ctb = ctb;
    auto s = MakeSheet(10);
    anim->Play(s.get(), 10, true);
    EXPECT_FLOAT_EQ(anim->frameRate, 5);
    Run(2.04f);  // just over a second on the body's clock: five frames at five per second of it
    EXPECT_NEAR(ctb->time(), 1.02f, 0.006f);
    EXPECT_EQ(anim->currentFrame, 5);
    // The forms without a rate keep the rate in force rather than scaling it again.
    auto other = MakeSheet(3);
    anim->Play(other.get(), true);
    EXPECT_FLOAT_EQ(anim->frameRate, 5);
}

TEST_F(AnimatorTest, RealTimeAnimatorsRunWhileTheGameStandsStill) {
    auto s = MakeSheet(10);
    auto* real = e.CreateObject("Menu cursor")->AddComponent<BoxAnimator>();
    real->ignoreTimeScale = true;
    anim->Play(s.get(), 10, true);
    real->Play(s.get(), 10, true);
    e.time.timeScale = 0;
    Run(0.35f);
    EXPECT_EQ(anim->currentFrame, 0) << "the scaled frame clock stands still";
    EXPECT_EQ(real->currentFrame, 3);
}

TEST_F(AnimatorTest, AHitStopFreezesTheBodyAndGivesItsMotionBack) {
    auto* body = owner->AddComponent<eng::Rigidbody2D>();
    anim->rigidBody = body;
    body->SetVelocity({2, 3});
    body->SetGravityScale(0.5f);
    auto s = MakeSheet(4);
    anim->Play(s.get(), 10, true);
    anim->HitStop(0.1f);
    EXPECT_EQ(body->velocity(), eng::Vec2(0, 0));
    EXPECT_EQ(body->gravityScale(), 0);
    anim->EndHitStop();
    EXPECT_EQ(body->velocity(), eng::Vec2(2, 3));
    EXPECT_EQ(body->gravityScale(), 0.5f);
}

TEST_F(AnimatorTest, TheVersionLineIsWrittenOncePerStartOfAnOtherVersionSheet) {
    auto old = MakeSheet(2, "old_idle");
    old->SetVersion("VantaplexEditor", "0.9");
    auto current = MakeSheet(2, "idle");
    old->SetVersion("SomethingElse", "2.0");
    EXPECT_EQ(old->GetVersion(), "0.9") << "only the editor stamps versions";
    const std::string line =
        "Warning. Your Sheet Reader Archer and sheet old_idle (Vanta.Sheet) are different "
        "versions. To "
        "avoid compatability issues, update sheets with the latest version of Vantaplex Editor";
    eng::LogCapture log;
    anim->Play(old.get(), 10, true);
    anim->Play(old.get(), 10, true);  // the same sheet again: no new start
    Run(0.5f);
    EXPECT_EQ(log.Count(line), 1);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0) << "a plain log line, not a warning";
    anim->Play(current.get(), 10, true);
    anim->Play(old.get(), 10, true);
    EXPECT_EQ(log.Count(line), 2);
    EXPECT_EQ(log.Count("different versions"), 2);
}

TEST_F(AnimatorTest, SceneStartedSheetPlaysBeforeTheFirstFrame) {
    auto s = MakeSheet(6);
    eng::Object* o = e.CreateObject("Leaf");
    auto* a = o->AddComponent<BoxAnimator>();
    a->mySheet = s.get();
    a->playing = true;
    a->looping = true;
    a->randomFrameStart = true;
    e.Frame(0.01f);
    EXPECT_TRUE(a->initialised);
    EXPECT_TRUE(a->IsPlayingSheet(s.get()));
    EXPECT_GE(a->currentFrame, 0);
    EXPECT_LT(a->currentFrame, 6);
}

TEST_F(AnimatorTest, MissingSheetIsReportedNotPlayed) {
    eng::LogCapture log;
    anim->Play(nullptr, 10, true);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    Run(0.1f);
}

}  // namespace
