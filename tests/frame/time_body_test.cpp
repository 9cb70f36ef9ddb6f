#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "frame/CustomTimeBody.h"

using namespace Lyren;

namespace {
struct TimeBodyTest : ::testing::Test {
    eng::Engine e;
    eng::Rigidbody2D* rb = nullptr;
    CustomTimeBody* tb = nullptr;
    void Make(eng::RigidbodyType2D type = eng::RigidbodyType2D::Dynamic) {
        eng::Object* o = e.CreateObject("body");
        rb = o->AddComponent<eng::Rigidbody2D>();
        rb->SetBodyType(type);
        rb->SetMass(2);
        rb->SetVelocity({1, 0});
        o->SetActive(false);
        tb = o->AddComponent<CustomTimeBody>();
        tb->_scale = 0.5f;
        o->SetActive(true);
    }
};
}  // namespace

TEST_F(TimeBodyTest, AScaleDividesTheMassAndMultipliesTheVelocity) {
    Make();
    EXPECT_FLOAT_EQ(rb->mass(), 4);
    EXPECT_FLOAT_EQ(rb->velocity().x, 0.5f);
    EXPECT_FLOAT_EQ(tb->velocity().x, 1);
    tb->scale(-2);  // taken by its magnitude
    EXPECT_FLOAT_EQ(tb->scale(), 2);
    EXPECT_FLOAT_EQ(rb->mass(), 1);
    EXPECT_FLOAT_EQ(rb->velocity().x, 2);
}

TEST_F(TimeBodyTest, PauseAndResumeKeepVelocityAndMass) {
    Make();
    float mass = rb->mass();
    eng::Vec2 v = rb->velocity();
    CustomTimeBody::pauseTime.Invoke();
    EXPECT_TRUE(tb->paused());
    EXPECT_LT(rb->velocity().Magnitude(), 1e-5f);
    CustomTimeBody::resumeTime.Invoke();
    EXPECT_FALSE(tb->paused());
    EXPECT_NEAR(rb->mass(), mass, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, v.x, 1e-4f);
}

TEST_F(TimeBodyTest, GravityIsAppliedHereAndNotToKinematicBodies) {
    e.GetModule<eng::Physics2D>().SetGravity({0, -10});
    Make();
    e.Frame(0.02f);
    EXPECT_EQ(rb->gravityScale(), 0) << "the physics engine must not add its own gravity";
    EXPECT_NEAR(rb->velocity().y, -10 * 0.02f * 0.5f, 1e-4f);
}

TEST(TimeBodyKinematic, GetsNoGravity) {
    eng::Engine e;
    e.GetModule<eng::Physics2D>().SetGravity({0, -10});
    eng::Object* o = e.CreateObject("k");
    auto* k = o->AddComponent<eng::Rigidbody2D>();
    k->SetBodyType(eng::RigidbodyType2D::Kinematic);
    o->AddComponent<CustomTimeBody>();
    e.Frame(0.1f);
    EXPECT_EQ(k->velocity().y, 0);
}

TEST_F(TimeBodyTest, TheOwnClockRunsAtTheBodysScale) {
    Make();
    e.Frame(0.1f);
    EXPECT_NEAR(tb->time(), 0.05f, 1e-6f);
}
