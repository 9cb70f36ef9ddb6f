// Drawing between physics steps: an object moved only in the steps is drawn, frame by frame, on
// the line between its last two steps, while its own position stays where the steps put it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.f / 60;

// Moves its object a tenth of a unit to the right in every physics step.
struct Stepper : Component {
    int steps = 0;
    void FixedUpdate() override {
        ++steps;
        object->Translate({0.1f, 0, 0});
    }
};

struct Interpolation : ::testing::Test {
    Engine e;
    Object* body = e.CreateObject("Body");
    Stepper* stepper = body->AddComponent<Stepper>();
    Interpolation() {
        body->AddComponent<Rigidbody2D>()->SetInterpolation(RigidbodyInterpolation2D::Interpolate);
    }
};

TEST_F(Interpolation, ABodyMovedOnlyInStepsIsDrawnMovingInEveryFrameAndStaysExact) {
    e.Frame(kFrame);
    float drawn = body->drawnPosition().x;
    for (int frame = 0; frame < 60; ++frame) {
        e.Frame(kFrame);
        // Exact: where the steps put it.
        EXPECT_NEAR(body->position().x, 0.1f * float(stepper->steps), 1e-4f) << frame;
        // Drawn: as far past the step before the last as the clock is past the last step.
        float past = float(e.time.time - e.time.fixedTime) / e.time.fixedDeltaTime;
        EXPECT_NEAR(body->drawnPosition().x, 0.1f * (float(stepper->steps) - 1 + past), 1e-4f)
            << frame;
        EXPECT_GT(body->drawnPosition().x, drawn + 0.05f) << "frame " << frame << " stood still";
        drawn = body->drawnPosition().x;
    }
}

TEST_F(Interpolation, AMoveOutsideTheStepsIsDrawnAtOnceAndAGivenPoseIsDrawnInsteadOfTheStep) {
    e.Frame(0.02f);
    e.Frame(0.01f);  // half a step past the last one
    body->Translate({5, 0, 0});
    EXPECT_NEAR(body->drawnPosition().x, body->position().x - 0.05f, 1e-4f)
        << "the blend goes along with the move";
    e.Frame(0.01f);  // the next step starts from the new place
    EXPECT_NEAR(body->drawnPosition().x, 5.1f, 1e-4f) << "drawn from where it was moved to";

    // A body that replays a plan by its own clock says what each step shows.
    struct Posed : Component {
        float shown = 0;
        void FixedUpdate() override { object->SetStepPose({shown += 1, 0}); }
    };
    Object* replayed = e.CreateObject("Replayed");
    replayed->SetInterpolated(true);
    replayed->AddComponent<Posed>();
    e.Frame(0.02f);
    e.Frame(0.02f);
    e.Frame(0.005f);
    EXPECT_NEAR(replayed->drawnPosition().x, 1.25f, 1e-4f) << "a quarter of the way from 1 to 2";
    EXPECT_EQ(Vec2(replayed->position()), Vec2(0, 0)) << "its position is untouched";
}

// Drawn pictures: the body's sprite is drawn at its blend, and a camera riding on the body keeps
// it on the same pixels however the frames fall between the steps.
TEST_F(Interpolation, SpritesAndCamerasAreDrawnAtTheBlend) {
    auto tex = Texture::Create(1, 1);
    tex->image().SetPixel(0, 0, Rgba::white());
    Object* look = e.CreateObject("Look", body);
    look->AddComponent<SpriteRenderer>(Sprite::Create(tex, {0, 0, 1, 1}));
    Object* camObj = e.CreateObject("Camera");
    camObj->tag = "MainCamera";
    camObj->localPosition = {0, 0, -10};
    camObj->AddComponent<Camera>();
    Renderer& r = e.GetModule<Renderer>();
    auto litColumn = [&] {
        const Image& pic = r.mainPicture();
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x)
                if (pic.At(x, y).r > 0) return x;
        return -1;
    };
    e.Frame(0.02f);
    e.Frame(0.01f);
    EXPECT_EQ(litColumn(), 90 + int(std::lround(100 * body->drawnPosition().x)));
    EXPECT_NE(body->drawnPosition().x, body->position().x);

    camObj->SetParent(body, false);
    camObj->localPosition = {0, 0, -10};
    for (int frame = 0; frame < 12; ++frame) {
        e.Frame(kFrame);
        EXPECT_EQ(litColumn(), 90) << frame;
    }
}

}  // namespace
