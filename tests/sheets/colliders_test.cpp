#include <gtest/gtest.h>

#include "SheetFixtures.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "sheets/BoxAnimator.h"
#include "sheets/BoxGeometry.h"
#include "sheets/ColliderInfo.h"

using namespace Vanta;
using sheets_test::MakeLayer;
using sheets_test::MakeSheet;

TEST(BoxGeometry, HitboxPixelsBecomeAColliderAroundThePivot) {
    struct Case {
        bool rounded;
        eng::Vec2 offset, size;
        float radius;
    };
    const SpriteMetrics sprite{32, {16, 0}, 32};
    // The rounded 10 × 6 box at (2, 3) is drawn one pixel in: (3, 4, 8, 4).
    for (Case c : {Case{true, {-0.28125f, 0.8125f}, {0.25f, 0.125f}, 0.01f},
                   Case{false, {-0.28125f, 0.8125f}, {10 / 32.f, 6 / 32.f}, 0}}) {
        BoxGeometry g = ColliderGeometry({2, 3, 10, 6}, sprite, c.rounded);
        EXPECT_FLOAT_EQ(g.offset.x, c.offset.x);
        EXPECT_FLOAT_EQ(g.offset.y, c.offset.y);
        EXPECT_FLOAT_EQ(g.size.x, c.size.x);
        EXPECT_FLOAT_EQ(g.size.y, c.size.y);
        EXPECT_FLOAT_EQ(g.edgeRadius, c.radius);
    }
    EXPECT_EQ(RoundBox({2, 3, 10, 6}), eng::Rect2(3, 4, 8, 4));
}

namespace {

struct UnbanRecorder : eng::Component {
    std::vector<eng::BoxCollider2D*> unbanned;
    std::vector<Vanta::Collision> hits;
    bool OnMessage(std::string_view m, const std::any& arg) override {
        if (m == "UnbanFromAll") {
            unbanned.push_back(std::any_cast<eng::BoxCollider2D*>(arg));
            return true;
        }
        if (m == ColliderInfo::kCollisionMessage) {
            hits.push_back(std::any_cast<Vanta::Collision>(arg));
            return true;
        }
        return false;
    }
};

class ColliderTest : public ::testing::Test {
  protected:
    ColliderTest() {
        eng::SetLogEcho(false);
        prefs.boxDictionary.Add("Hurt", BoxData(eng::Rgba::white(), "Hurt", 5, true));
        prefs.boxDictionary.Add("Attack", BoxData(eng::Rgba::white(), "Attack", 6, false));
        owner = e.CreateObject("Eagle");
        unban = owner->AddComponent<UnbanRecorder>();
        anim = owner->AddComponent<BoxAnimator>();
        anim->preferences = &prefs;
    }
    // A sheet of `frames` frames with one group of `type` whose layers follow `layers`.
    std::unique_ptr<Sheet> SheetWith(const std::string& type, std::vector<std::string> layers,
                                     int frames = 7) {
        auto s = MakeSheet(frames, type + std::to_string(layers.size()));
        Group g(type);
        for (auto& l : layers) g.layers.push_back(MakeLayer(l));
        s->groups.push_back(g);
        return s;
    }
    std::vector<eng::BoxCollider2D*> Colliders(const char* child) {
        eng::Object* c = owner->Find(child);
        return c ? c->GetComponents<eng::BoxCollider2D>() : std::vector<eng::BoxCollider2D*>{};
    }

    VantaplexPrefs prefs;
    eng::Engine e;
    eng::Object* owner;
    UnbanRecorder* unban;
    BoxAnimator* anim;
};

TEST_F(ColliderTest, AGroupBecomesAChildWithOneColliderPerLayer) {
    auto s = SheetWith("Hurt", {"KKKKKKK", "EEKKKKK"});
    anim->Play(s.get(), 0, true, true);
    eng::Object* child = owner->Find("Hurt");
    ASSERT_TRUE(child);
    EXPECT_EQ(child->layer, 5);
    EXPECT_EQ(child->localPosition, eng::Vec3());
    auto cols = Colliders("Hurt");
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(child->GetComponents<ColliderInfo>().size(), 2u);
    EXPECT_TRUE(cols[0]->enabled());
    EXPECT_FALSE(cols[1]->enabled()) << "a layer that starts empty starts switched off";
    EXPECT_TRUE(cols[0]->isTrigger);
    EXPECT_FLOAT_EQ(cols[0]->edgeRadius, 0.01f);
    EXPECT_FLOAT_EQ(cols[0]->offset.y, 0.8125f);
    EXPECT_EQ(anim->GetColliderType(cols[1]), Hitbox::FrameType::Empty);
    ASSERT_TRUE(anim->GetColliderBoxType(cols[0]));
    EXPECT_EQ(*anim->GetColliderBoxType(cols[0]), "Hurt");
    EXPECT_EQ(anim->GetColliderProperties(cols[0]), &s->groups[0].layers[0].hitboxes[0].properties);
}

TEST_F(ColliderTest, CollidersAreReusedAndSwitchedOffAcrossSheets) {
    auto two = SheetWith("Hurt", {"KKKKKKK", "KKKKKKK"});
    auto one = SheetWith("Hurt", {"KKKKKKK"});
    auto three = SheetWith("Hurt", {"KKKKKKK", "KKKKKKK", "KKKKKKK"});
    auto other = SheetWith("Attack", {"KKKKKKK"});
    anim->Play(two.get(), 10, true);
    auto first = Colliders("Hurt");
    ASSERT_EQ(first.size(), 2u);

    anim->Play(one.get(), 10, true);
    auto cols = Colliders("Hurt");
    EXPECT_EQ(cols, first) << "no new components for a sheet with fewer layers";
    EXPECT_TRUE(cols[0]->enabled());
    EXPECT_FALSE(cols[1]->enabled()) << "the surplus collider is switched off, not destroyed";

    anim->Play(three.get(), 10, true);
    cols = Colliders("Hurt");
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(cols[0], first[0]);
    EXPECT_EQ(cols[1], first[1]);
    EXPECT_TRUE(cols[1]->enabled() && cols[2]->enabled());
    EXPECT_EQ(owner->children().size(), 1u);

    unban->unbanned.clear();
    anim->Play(other.get(), 10, true);
    for (auto* c : cols) {
        EXPECT_FALSE(c->enabled());
        EXPECT_EQ(std::count(unban->unbanned.begin(), unban->unbanned.end(), c), 1)
            << "a dropped collider of the previous sheet is reported once";
    }
    EXPECT_EQ(Colliders("Attack").size(), 1u);
    EXPECT_EQ(owner->Find("Attack")->layer, 6);
}

TEST_F(ColliderTest, KeyframesSwitchOnEmptiesOffAndCopiesCarryOn) {
    auto s = SheetWith("Hurt", {"KKKECKK"});
    s->groups[0].layers[0].hitboxes[5].properties.emplace_back("damage", PDataType::Int);
    s->groups[0].layers[0].hitboxes[5].box = {0, 0, 16, 16};
    // Frame 6 is a taller sprite with its pivot elsewhere: its box sits around that pivot.
    s->frames[6] = {48, {8, 4}, 32};
    anim->Play(s.get(), 0, true, true);
    eng::BoxCollider2D* col = Colliders("Hurt").at(0);
    ColliderInfo* info = owner->Find("Hurt")->GetComponent<ColliderInfo>();
    struct Case {
        int frame;
        bool on;
        Hitbox::FrameType type;
        eng::Vec2 offset;  // of the collider, from the frame's pivot
    };
    using T = Hitbox::FrameType;
    const eng::Vec2 first{-0.28125f, 0.8125f};  // the box (2, 3, 10, 6) drawn as (3, 4, 8, 4)
    for (Case c : {Case{2, true, T::Keyframe, first},
                   {3, false, T::Empty, first},
                   {4, false, T::CopyFrame, first},
                   {6, true, T::Keyframe, {-1 / 32.f, 38 / 32.f}},
                   {5, true, T::Keyframe, {-0.25f, 0.75f}}}) {
        unban->unbanned.clear();
        anim->SeekToFrame(c.frame);
        EXPECT_EQ(col->enabled(), c.on) << "frame " << c.frame;
        EXPECT_EQ(anim->GetColliderType(col), c.type);
        EXPECT_EQ(info->GetFrame(), c.frame);
        EXPECT_EQ(unban->unbanned.size(), c.type == T::Keyframe ? 1u : 0u) << "frame " << c.frame;
        EXPECT_FLOAT_EQ(col->offset.x, c.offset.x) << "frame " << c.frame;
        EXPECT_FLOAT_EQ(col->offset.y, c.offset.y) << "frame " << c.frame;
    }
    ASSERT_TRUE(info->GetProperties());
    ASSERT_EQ(info->GetProperties()->size(), 1u);
    EXPECT_EQ(info->GetProperties()->at(0).name, "damage");
    EXPECT_FLOAT_EQ(col->size.x, 14 / 32.f) << "the new keyframe's rounded box";
}

TEST_F(ColliderTest, DataOnlyGroupsAndUnknownBoxTypesBuildNoColliders) {
    auto s = SheetWith("Effect", {"KKKKKKK"});
    s->groups[0].collisionType = Group::CollisionType::NoCollide;
    Group unknown("Tail");
    unknown.layers.push_back(MakeLayer("KKKKKKK"));
    s->groups.push_back(unknown);
    Group hurt("Hurt");
    hurt.layers.push_back(MakeLayer("KKKKKKK"));
    s->groups.push_back(hurt);
    eng::LogCapture log;
    anim->Play(s.get(), 10, true);
    EXPECT_EQ(owner->Find("Effect"), nullptr);
    EXPECT_EQ(owner->Find("Tail"), nullptr);
    EXPECT_EQ(log.Count("'Tail'"), 1);
    EXPECT_EQ(Colliders("Hurt").size(), 1u) << "the groups after a bad one are still built";
    e.Frame(0.2f);
}

TEST_F(ColliderTest, TouchingHitboxesReportOnBoxCollision) {
    auto s = SheetWith("Hurt", {"KKKKKKK"});
    anim->Play(s.get(), 0, true, true);
    eng::Object* foe = e.CreateObject("Foe");
    foe->AddComponent<eng::Rigidbody2D>()->SetBodyType(eng::RigidbodyType2D::Kinematic);
    auto* foeUnban = foe->AddComponent<UnbanRecorder>();
    auto* foeAnim = foe->AddComponent<BoxAnimator>();
    foeAnim->preferences = &prefs;
    foeAnim->Play(s.get(), 0, true, true);
    for (int i = 0; i < 3; ++i) e.Frame(0.02f);
    ASSERT_FALSE(unban->hits.empty());
    ASSERT_FALSE(foeUnban->hits.empty());
    EXPECT_EQ(unban->hits[0].collidee->animator, anim);
    EXPECT_EQ(unban->hits[0].collider->animator, foeAnim);
}

}  // namespace
