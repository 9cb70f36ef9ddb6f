#include "frame/Display.h"

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Paths.h"
#include "engine/Screen.h"
#include "engine/Settings.h"

using namespace Lyren;
using S = DisplaySetting;

namespace {
struct ScreenSize {
    ScreenSize(int w, int h) : ow(eng::Screen::width), oh(eng::Screen::height) {
        eng::Screen::width = w;
        eng::Screen::height = h;
    }
    ~ScreenSize() {
        eng::Screen::width = ow;
        eng::Screen::height = oh;
    }
    int ow, oh;
};
}  // namespace

TEST(Display, MultiplesAndCorrectedTextures) {
    struct Case {
        int w, h, fit;
        eng::Vec2i tex;
    } cases[] = {{1080, 1920, 6, {180, 320}},
                 {1080, 2340, 6, {180, 390}},
                 {360, 640, 2, {180, 320}},
                 {540, 960, 3, {180, 320}},
                 {100, 100, 0, {180, 320}}};
    for (auto& c : cases) {
        ScreenSize s(c.w, c.h);
        EXPECT_EQ(ResolutionManager::GetFitScale(), c.fit) << c.w << "x" << c.h;
        EXPECT_EQ(ResolutionManager::GetCropScale(), c.fit + 1);
        EXPECT_EQ(ResolutionManager::GetCorrectedRatioTexture(), c.tex) << c.w << "x" << c.h;
    }
    EXPECT_FLOAT_EQ(ResolutionManager::GetPixelDelta({180, 390}, {180, 320}), 390.f / 320.f);
}

TEST(Display, LayoutKeepsThePictureWholeByEverySetting) {
    struct Case {
        S s;
        int w, h;
        eng::Vec2i picture;
        float ortho;
        int multiple;
    } cases[] = {
        {S::fit, 1080, 2340, {180, 390}, 1.95f, 6},
        {S::crop, 1080, 1920, {155, 275}, 1920.f / 7 * 0.005f, 7},
        {S::scalePoint, 1080, 2340, {180, 320}, 1.6f, 0},
        {S::scaleTri, 360, 640, {180, 320}, 1.6f, 0},
        {S::fit, 360, 640, {180, 320}, 1.6f, 2},
        {S::fit, 120, 200, {180, 320}, 1.6f, 0},
    };
    for (auto& c : cases) {
        DisplayLayout L = ComputeDisplayLayout(c.s, c.w, c.h);
        EXPECT_EQ(L.picture, c.picture) << int(c.s) << " " << c.w << "x" << c.h;
        EXPECT_NEAR(L.orthographicSize, c.ortho, 1e-4f);
        EXPECT_EQ(L.multiple, c.multiple);
        if (c.s == S::crop) {
            EXPECT_GE(L.dest.width, float(c.w));  // overfills
            EXPECT_GE(L.dest.height, float(c.h));
        } else {
            // Whole picture inside the screen, aspect kept.
            EXPECT_LE(L.dest.width, float(c.w) + 0.5f);
            EXPECT_LE(L.dest.height, float(c.h) + 0.5f);
            EXPECT_GE(L.dest.x, 0);
            EXPECT_GE(L.dest.y, 0);
            EXPECT_NEAR(L.dest.width / L.dest.height, float(L.picture.x) / float(L.picture.y),
                        0.01f);
        }
    }
    EXPECT_TRUE(ComputeDisplayLayout(S::scaleTri, 360, 640).linear);
}

TEST(Display, TheMissingSettingMeansFitAndTheMainCameraShowsTheScreensHeight) {
    std::string dir = testing::TempDir() + "/display-settings";
    eng::Paths::SetDataDirOverride(dir);
    eng::Settings::Reload();
    eng::Settings::DeleteAll();
    EXPECT_EQ(ResolutionManager::setting(), S::fit);
    ScreenSize s(1080, 2340);
    eng::Engine e;
    eng::Object* o = e.CreateObject("cam");
    o->tag = "MainCamera";
    auto* cam = o->AddComponent<eng::Camera>();
    o->AddComponent<CameraSizer>();
    e.Frame(0.02f);
    EXPECT_NEAR(cam->orthographicSize * 2, 3.9f, 1e-5f);
    eng::Settings::SetInt("displaySetting", int(S::scalePoint));
    e.Frame(0.02f);
    EXPECT_NEAR(cam->orthographicSize * 2, 3.2f, 1e-5f) << "a changed setting applies at once";
    eng::Settings::DeleteAll();
    eng::Paths::SetDataDirOverride("");
}
