#include "tweens/Fader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/render/SpriteRenderer.h"
#include "tweens/GlobalAnimator.h"

using namespace Lyren;

namespace {
// A scene with the tween runner and game time frozen: fades run on the real clock regardless.
struct FaderTest : ::testing::Test {
    eng::Engine e;
    GlobalAnimator* runner = nullptr;
    void SetUp() override {
        eng::SetLogEcho(false);
        runner = e.CreateObject("runner")->AddComponent<GlobalAnimator>();
        e.time.timeScale = 0;
    }
    Fader* MakeFader(eng::Rgba colour) {
        eng::Object* o = e.CreateObject("fader");
        o->AddComponent<eng::SpriteRenderer>()->color = colour;
        auto* f = o->AddComponent<Fader>();
        f->outCurve = eng::Curve::Linear(0, 0, 1, 1);
        f->inCurve = eng::Curve::Linear(0, 1, 1, 0);
        e.Frame(0.1f);
        return f;
    }
};
}  // namespace

TEST_F(FaderTest, FadeInDuringAFadeOutRestartsTheSameTweenWithTheInCurve) {
    Fader* f = MakeFader({0.2f, 0.4f, 0.6f, 1});
    f->FadeOut();
    e.Frame(0.1f);
    e.Frame(0.1f);
    EXPECT_NEAR(f->alpha(), 0.4f, 1e-4f);
    f->FadeIn();
    e.Frame(0.1f);
    EXPECT_NEAR(f->alpha(), 0.8f, 1e-4f) << "from the start of the in curve, not from 0.4";
    EXPECT_EQ(runner->RegisteredCount(), 1u);
    for (int i = 0; i < 5; ++i) e.Frame(0.1f);
    EXPECT_FLOAT_EQ(f->alpha(), 0);
    EXPECT_EQ(runner->RegisteredCount(), 0u) << "the finished fade leaves the runner";
    eng::Rgba c = f->renderer->color;
    EXPECT_FLOAT_EQ(c.r, 0.2f);
    EXPECT_FLOAT_EQ(c.g, 0.4f);
    EXPECT_FLOAT_EQ(c.b, 0.6f);
}

TEST_F(FaderTest, TheBuiltFaderCoversTheViewAndFadesToOpaqueAndBackToClear) {
    eng::Object* cam = e.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->localPosition = {3, 9.6f, -10};
    auto* camera = cam->AddComponent<eng::Camera>();
    Fader* f = BuildFader(e, cam);
    e.Frame(0.1f);
    EXPECT_FLOAT_EQ(f->alpha(), 0) << "clear until asked";
    ASSERT_TRUE(f->renderer->sprite);
    eng::Rect2 cover = f->renderer->bounds(), view = camera->ViewRect();
    EXPECT_LE(cover.xMin(), view.xMin());
    EXPECT_GE(cover.xMax(), view.xMax());
    EXPECT_LE(cover.yMin(), view.yMin());
    EXPECT_GE(cover.yMax(), view.yMax());

    f->FadeOut();
    for (int i = 0; i < 6; ++i) e.Frame(0.1f);
    EXPECT_FLOAT_EQ(f->alpha(), 1);
    f->FadeIn();
    for (int i = 0; i < 6; ++i) e.Frame(0.1f);
    EXPECT_FLOAT_EQ(f->alpha(), 0);
}

TEST_F(FaderTest, AMalformedCurveFileIsReportedAndChangesNothing) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("lyren-fader-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    eng::Paths::SetAssetsDirOverride(dir.string());
    Fader* f = MakeFader(eng::Rgba::white());
    const std::pair<const char*, const char*> files[] = {
        {"missing.json", nullptr},
        {"text.json", "fade quickly"},
        {"backwards.json", R"({"inCurve": [[1, 0], [0, 1]], "outCurve": [[0, 0], [1, 1]]})"},
        {"no_out.json", R"({"inCurve": [[0, 1], [1, 0]]})"},
        {"duration.json", R"({"inCurve": [[0, 1]], "outCurve": [[0, 0]], "duration": -1})"},
    };
    for (auto [name, text] : files) {
        SCOPED_TRACE(name);
        if (text) std::ofstream(dir / name) << text;
        eng::LogCapture log;
        EXPECT_FALSE(f->LoadCurves(name));
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(name));
        EXPECT_EQ(f->inCurve.keys.size(), 2u);
        EXPECT_FLOAT_EQ(f->outCurve.Evaluate(1), 1);
        EXPECT_FLOAT_EQ(f->duration, 0.5f);
    }
    eng::Paths::SetAssetsDirOverride("");
    fs::remove_all(dir);
}
