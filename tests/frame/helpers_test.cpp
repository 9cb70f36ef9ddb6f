#include "frame/Helpers.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Sprite.h"
#include "frame/GameTime.h"

using namespace Lyren;
using eng::Vec2;
using eng::Vec3;

TEST(Ballistics, StraightUpWithinReachHasOneSolutionStraightUp) {
    Vec3 s0, s1;
    int n = Helpers::SolveBallisticArc({1, 2, 0}, 6, {1, 3, 0}, 9.81f, s0, s1);
    EXPECT_EQ(n, 1);
    EXPECT_FLOAT_EQ(s0.x, 0);
    EXPECT_FLOAT_EQ(s0.y, 6);
    EXPECT_EQ(s1, Vec3());
}

TEST(Ballistics, OutOfReachGivesASteepThrowTowardTheTargetSide) {
    struct Case {
        float targetX;
        float wantX;
    } cases[] = {{50, 2.5f}, {-50, -2.5f}, {0, -2.5f}};  // equal x counts as the left side
    for (const Case& c : cases) {
        Vec3 s0, s1;
        int n = Helpers::SolveBallisticArc({0, 0, 0}, 5, {c.targetX, 40, 0}, 9.81f, s0, s1);
        EXPECT_EQ(n, 0) << c.targetX;
        EXPECT_EQ(s0, Vec3(c.wantX, 2.5f, 0)) << c.targetX;
        EXPECT_EQ(s1, s0) << c.targetX;
    }
}

TEST(Ballistics, BothSolutionsPassThroughTheTarget) {
    Vec3 from{0, 0, 0}, target{1.2f, 0.4f, 0}, s[2];
    const float g = 9.81f;
    ASSERT_EQ(Helpers::SolveBallisticArc(from, 5, target, g, s[0], s[1]), 2);
    EXPECT_GT(s[1].y, s[0].y) << "the second solution is the high throw";
    for (const Vec3& v : s) {
        EXPECT_NEAR(v.Magnitude(), 5, 1e-4f);
        float t = target.x / v.x;
        EXPECT_NEAR(v.y * t - 0.5f * g * t * t, target.y, 1e-3f);
    }
}

TEST(Ballistics, TrajectoryFollowsThePhysicsGravity) {
    eng::Engine e;
    e.GetModule<eng::Physics2D>().SetGravity({0, -20});
    auto pts = Helpers::DetermineTrajectoryPoints({1, 2, 0}, {3, 4, 0}, 4, 0.1f);
    ASSERT_EQ(pts.size(), 4u);
    EXPECT_EQ(pts[0], Vec2(1, 2));
    EXPECT_NEAR(pts[3].x, 1 + 3 * 0.3f, 1e-5f);
    EXPECT_NEAR(pts[3].y, 2 + 4 * 0.3f - 0.5f * 20 * 0.09f, 1e-4f);

    auto vel = Helpers::DetermineTrajectoryVelocities(pts, 0.1f);
    ASSERT_EQ(vel.size(), pts.size());
    EXPECT_NEAR(vel[0].x, 3, 1e-4f);
    EXPECT_EQ(vel[3], vel[2]) << "the last velocity is repeated";
    EXPECT_EQ(Helpers::DetermineTrajectoryVelocities({{1, 1}}, 0.1f), std::vector<Vec2>{Vec2()});
    EXPECT_TRUE(Helpers::DetermineTrajectoryVelocities({}, 0.1f).empty());
}

TEST(Values, ModIsAlwaysWithinTheDivisor) {
    int cases[][3] = {{-1, 10, 9}, {10, 10, 0}, {3, 10, 3}, {-11, 10, 9}, {-20, 10, 0}};
    for (auto& c : cases) EXPECT_EQ(Helpers::Mod(c[0], c[1]), c[2]) << c[0] << " mod " << c[1];
}

TEST(Values, RoundTo2DPTiesGoToTheEvenHundredth) {
    float cases[][2] = {{0.125f, 0.12f}, {0.375f, 0.38f}, {1.234f, 1.23f}, {-0.126f, -0.13f}};
    for (auto& c : cases) EXPECT_EQ(Helpers::RoundTo2DP(c[0]), c[1]) << c[0];
    EXPECT_EQ(Helpers::PixelPerfect({-0.005f, 0.015f}), Vec2(0, 0.02f));
}

TEST(Values, StepMovesOnlyOnDuePhysicsSteps) {
    int savedCount = GameTime::fixedFrameCount;
    GameTime::fixedFrameTicker = false;
    GameTime::fixedFrameCount = 4;
    EXPECT_EQ(Helpers::Step(0, 1, 0.25f, 2), 0) << "no physics step this frame";
    EXPECT_EQ(Helpers::Step(0, 1, 0.25f, 2, false), 0.25f);
    GameTime::fixedFrameTicker = true;
    EXPECT_EQ(Helpers::Step(0, 1, 0.25f, 2), 0.25f);
    EXPECT_EQ(Helpers::Step(0, 1, 0.25f, 3), 0) << "4 is not a multiple of 3";
    EXPECT_EQ(Helpers::Step(0.75f, 1, 0.25f, 1), 1) << "a gap equal to the step lands on target";
    EXPECT_EQ(Helpers::Step(1, 0, 0.25f, 0), 0.75f) << "frequency 0 steps every time";

    EXPECT_EQ(Helpers::EaseDecel(0, 1, 0.5f), 0.5f);
    EXPECT_EQ(Helpers::EaseDecel(0.995f, 1, 0.5f), 1) << "within the tolerance it snaps";
    GameTime::fixedFrameTicker = false;
    EXPECT_EQ(Helpers::EaseDecel(0, 1, 0.5f), 0);
    GameTime::fixedFrameCount = savedCount;
}

TEST(Geometry, DistancesAndRotation) {
    EXPECT_FLOAT_EQ(Helpers::DistanceFromPointToRect({1, 0.5f}, {0, 0, 2, 1}), 0.5f);
    EXPECT_FLOAT_EQ(Helpers::DistanceFromPointToPlane({0, 2}, {-1, 0}, {1, 0}), 2);
    EXPECT_FLOAT_EQ(Helpers::DistanceFromPointToPlane({3, 4}, {0, 0}, {0, 0}), 5)
        << "a line of two equal points measures to that point";
    struct Seg {
        Vec2 p;
        float want;
    } seg[] = {{{-3, 4}, 5}, {{1, 2}, 2}, {{5, 4}, 5}};
    for (auto& c : seg) EXPECT_FLOAT_EQ(Helpers::PointToSegment(c.p, {0, 0}, {2, 0}), c.want);
    Vec2 r = Helpers::RotateVector({1, 0}, 90);
    EXPECT_NEAR(r.x, 0, 1e-6f);
    EXPECT_NEAR(r.y, 1, 1e-6f);
}

TEST(Geometry, CollisionAngleRunsBetweenTheBoxCentres) {
    eng::Engine e;
    eng::Object* a = e.CreateObject("a");
    eng::Object* b = e.CreateObject("b");
    b->localPosition = {1, 2, 0};
    auto* ca = a->AddComponent<eng::BoxCollider2D>();
    auto* cb = b->AddComponent<eng::BoxCollider2D>();
    cb->offset = {0.5f, 0};
    e.Frame(0.02f);
    Vec2 d = Helpers::GetCollisionAngle(ca, cb);
    EXPECT_NEAR(d.x, -1.5f, 1e-3f);
    EXPECT_NEAR(d.y, -2, 1e-3f);
    EXPECT_EQ(Helpers::GetCollisionAngle(ca, nullptr), Vec2());
}

TEST(Geometry, BoundsOverlapIgnoresDepthAndCountsTouching) {
    Bounds a{{0, 0, 5}, {1, 1, 0.1f}}, touching{{2, 0, -5}, {1, 1, 0.1f}},
        apart{{2.1f, 0, 0}, {1, 1, 1}};
    EXPECT_TRUE(Helpers::Intersects2DBounds(a, touching));
    EXPECT_FALSE(Helpers::Intersects2DBounds(a, apart));
}

TEST(Conversions, FloorVersusTruncation) {
    EXPECT_EQ(Helpers::V2Int(Vec3(-0.5f, 1.5f, 0)), eng::Vec2i(0, 1));
    EXPECT_EQ(Helpers::V3Int(Vec3(-0.5f, 1.5f, 0)), eng::Vec3i(-1, 1, 0));
    EXPECT_EQ(Helpers::V3(eng::Vec2i(2, -3)), Vec3(2, -3, 0));
}

TEST(Text, TagsAreStripped) {
    std::pair<const char*, const char*> cases[] = {{"a<color=red>b</color>c", "abc"},
                                                   {"no tags", "no tags"},
                                                   {"cut <here and after", "cut "},
                                                   {"a>b", "a>b"}};
    for (auto& [in, want] : cases) EXPECT_EQ(Helpers::CountNonHTMLString(in), want) << in;
}

TEST(Pixels, FlipsAndRefusesShortBuffers) {
    std::vector<int> px{1, 2, 3, 4, 5, 6};  // 3 wide, 2 high
    struct Case {
        bool vertical, horizontal;
        std::vector<int> want;
    } cases[] = {{false, false, {1, 2, 3, 4, 5, 6}},
                 {false, true, {3, 2, 1, 6, 5, 4}},
                 {true, false, {4, 5, 6, 1, 2, 3}},
                 {true, true, {6, 5, 4, 3, 2, 1}}};
    for (auto& c : cases)
        EXPECT_EQ(Helpers::FlipTextureDataHorizontal(px, 3, 2, c.vertical, c.horizontal), c.want);
    eng::LogCapture log;
    EXPECT_TRUE(Helpers::FlipTextureDataHorizontal(px, 4, 2, true, true).empty());
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
}

TEST(Pixels, SpriteCopiesItsRectangleMirroredOnRequest) {
    auto sheet = eng::Texture::Create(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) sheet->image().Set(x, y, {uint8_t(x), uint8_t(y), 0, 255});
    auto sprite = eng::Sprite::Create(sheet, eng::PixelRect{1, 0, 2, 2});
    auto plain = Helpers::GetTextureFromSprite(*sprite, eng::FilterMode::Trilinear);
    auto mirrored = Helpers::GetTextureFromSprite(*sprite, true);
    ASSERT_TRUE(plain && mirrored);
    EXPECT_EQ(plain->width(), 2);
    EXPECT_EQ(plain->filter, eng::FilterMode::Trilinear);
    EXPECT_EQ(Helpers::GetTextureFromSprite(*sprite)->filter, eng::FilterMode::Point);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(plain->image().At(0, y), (eng::Pixel{1, uint8_t(y), 0, 255}));
        EXPECT_EQ(mirrored->image().At(0, y), (eng::Pixel{2, uint8_t(y), 0, 255}));
    }
    eng::LogCapture log;
    EXPECT_EQ(Helpers::GetTextureFromSprite(eng::Sprite{}, false), nullptr);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
}

TEST(Objects, ChildSearchIsDepthFirstAndSeesInactiveObjects) {
    eng::Engine e;
    eng::Object* root = e.CreateObject("root");
    eng::Object* a = e.CreateObject("a", root);
    eng::Object* deep = e.CreateObject("target", e.CreateObject("a1", a));
    e.CreateObject("target", root);
    a->SetActive(false);
    EXPECT_EQ(Helpers::GetChildComponent(root, "target"), deep);
    EXPECT_EQ(Helpers::GetChildComponent(root, "root"), root);
    EXPECT_EQ(Helpers::GetChildComponent(root, "none"), nullptr);
}
