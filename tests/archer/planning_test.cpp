// How the archer plans: the values she hands the planner, and the contacts she finds on the
// segments she flies.
#include "ArcherFixture.h"
#include "generation/TrajectoryMapper.h"

namespace archer_test {
namespace {

using Lyren::Trajectory;
using Lyren::TrajectoryMapper;

// Covers what planning takes from the archer: the Flier she fills from her body, collider and
// contact, and the lookup that finds a contact along a segment. The fixture adds nothing to World,
// so each test builds its own scene, and the lookup needs no archer at all.
struct Planning : World {};

TEST_F(Planning, HerPathsArePlannedWithHerBodyHerMaterialAndHerContact) {
    Hub();
    auto* ground = Surface({0, 0}, {Dir::Up}, true);
    Archer* archer = MakeArcher(ground);
    Frames();
    archer->body->SetMass(2.5f);
    // Two unlike values, so friction and bounciness swapped on the way would show.
    archer->collider->material = {0.3f, 0.7f};
    Lyren::Flier f = archer->flier();
    EXPECT_EQ(f.mass, 2.5f);
    EXPECT_EQ(f.friction, 0.3f);
    EXPECT_EQ(f.bounciness, 0.7f);
    EXPECT_EQ(f.startContact, ground->object);
    ASSERT_NE(f.isContact, nullptr);
    EXPECT_TRUE(f.isContact(*ground->col));
    EXPECT_FALSE(f.isContact(*Box({3, 0}, {0.2f, 1}))) << "a wall's collider is no contact's";
}

TEST_F(Planning, TheArchersOwnContactNeverMakesAPathSucceed) {
    Hub();
    auto* own = Surface({0, 0}, {Dir::Up}, true, 0.3f);
    Archer* archer = MakeArcher(own);
    auto plan = [](const Lyren::Flier& f) {
        return TrajectoryMapper::ComputeTrajectory({0, 0}, f, {0, 1}, 150, Trajectory(), 8,
                                                   nullptr);
    };
    EXPECT_FALSE(plan(archer->flier()).succeeded)
        << "it rises and falls back through its own circle";
    Lyren::Flier elsewhere = archer->flier();
    // The only thing that differs between the two plans, so it alone decides whether the path
    // succeeds.
    elsewhere.startContact = nullptr;
    EXPECT_TRUE(plan(elsewhere).succeeded) << "the same path for anyone else";
}

TEST_F(Planning, TheContactOnASegmentIsThatOfTheFirstColliderThere) {
    auto* c = MakeContact<SurfaceContact>({1, 0}, 0.1f);
    eng::Object* bare = e.CreateObject("Bare");
    bare->layer = 9;
    bare->SetPosition({3, 0, 0});
    bare->AddComponent<eng::CircleCollider2D>()->radius = 0.1f;

    EXPECT_EQ(Contact::OnSegment({0, 0}, {2, 0}), c);
    // A segment of no length, 0.05 from the centre of a circle of radius 0.1.
    EXPECT_EQ(Contact::OnSegment({1.05f, 0}, {1.05f, 0}), c) << "a start inside counts";
    EXPECT_EQ(Contact::OnSegment({2, 0}, {4, 0}), nullptr) << "a collider without a contact";
    // Passes over both circles, 0.9 clear of their tops.
    EXPECT_EQ(Contact::OnSegment({0, 1}, {4, 1}), nullptr);
}

}  // namespace
}  // namespace archer_test
