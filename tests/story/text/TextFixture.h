// The dialogue box as the game builds it (tuning, pictures and controllers from the content),
// in a scene with its tween runner and the sound hub, stepped in small fixed frames.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "sound/SoundHub.h"
#include "story/text/ContinueArrow.h"
#include "story/text/TextContent.h"
#include "story/text/TextEngine.h"
#include "tweens/GlobalAnimator.h"

namespace Lyren::test {

struct TextBoxTest : ::testing::Test {
    static constexpr float kFrame = 0.01f;

    eng::Engine e;
    GlobalAnimator* runner = nullptr;
    SoundHub* hub = nullptr;
    TextEngine* box = nullptr;
    std::vector<int> blips;  // the visible counts at which the typing sound went out

    void SetUp() override {
        eng::SetLogEcho(false);
        runner = e.CreateObject("Global Animator")->AddComponent<GlobalAnimator>();
        hub = SoundHub::Create(e);
        eng::LogCapture log;
        box = BuildTextEngine(e);
        // The content is whole: every picture, controller and sound was found.
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
        box->blipped.AddListener(this, [this](int n) { blips.push_back(n); });
        e.Frame(kFrame);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) e.Frame(kFrame);
    }
    // Frames until the typing ends (at most `limit`); the real seconds it took.
    float TypeOut(int limit = 10000) {
        int n = 0;
        while (box->typing() && n < limit) {
            e.Frame(kFrame);
            ++n;
        }
        return float(n) * kFrame;
    }
    int visible() const { return box->textArea->maxVisibleCharacters; }
    bool arrowUp() const { return box->arrow->animator->GetBool("Show"); }
    float opacity() const { return box->canvasGroup->alpha; }
};

}  // namespace Lyren::test
