#include <gtest/gtest.h>

#include "SheetFixtures.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/CustomTimeBody.h"
#include "sheets/AnimationEffectPool.h"
#include "sheets/BoxAnimator.h"
#include "sheets/FramePropertyHandler.h"

using namespace Vanta;
using sheets_test::MakeLayer;
using sheets_test::MakeSheet;

namespace {

BoxProperty Prop(const char* name, PDataType t = PDataType::Bool) {
    return BoxProperty(name, t);
}
BoxProperty Vel(float x, float y) {
    BoxProperty p("Velocity", PDataType::Vector2);
    p.vectorVal = {x, y};
    return p;
}
BoxProperty Msg(const char* name, const char* method) {
    BoxProperty p(name, PDataType::String);
    p.stringVal = method;
    return p;
}

// An owner that answers the frame message as eagles do, and counts the messages it is sent.
struct Owner : eng::Component {
    std::vector<std::string> heard;
    bool effects = true;
    bool OnMessage(std::string_view m, const std::any& arg) override {
        if (m == BoxAnimator::kFrameMessage) {
            if (effects && AnimationEffectPool::current)
                AnimationEffectPool::current->ApplyEffects(std::any_cast<BoxAnimator*>(arg));
            return true;
        }
        if (m == "Roar" || m == "Step") {
            heard.emplace_back(m);
            return true;
        }
        return false;
    }
};

class EffectTest : public ::testing::Test {
  protected:
    EffectTest() {
        eng::SetLogEcho(false);
        pool = e.CreateObject("Effects")->AddComponent<AnimationEffectPool>();
        ownerObj = e.CreateObject("Eagle");
        owner = ownerObj->AddComponent<Owner>();
        body = ownerObj->AddComponent<eng::Rigidbody2D>();
        body->SetGravityScale(0);
        anim = ownerObj->AddComponent<BoxAnimator>();
    }
    ~EffectTest() override { AnimationEffectPool::current = nullptr; }

    eng::Engine e;
    AnimationEffectPool* pool;
    eng::Object* ownerObj;
    Owner* owner;
    eng::Rigidbody2D* body;
    BoxAnimator* anim;
};

TEST_F(EffectTest, FrameVelocityPropertiesSetTheMarkedComponents) {
    struct Case {
        const char* what;
        std::vector<BoxProperty> props;
        bool facingRight;
        eng::Vec2 want;
    };
    std::vector<Case> cases{
        {"Velocity and VelX facing left", {Vel(3, 5), Prop("VelX")}, false, {-3, 2}},
        {"marks before the value", {Prop("VelX"), Prop("VelY"), Vel(3, 5)}, true, {3, 5}},
        {"VelY without Velocity", {Prop("VelY")}, true, {1, 0}},
        {"Velocity alone", {Vel(3, 5)}, false, {1, 2}},
        {"other names", {Prop("Speed"), Vel(3, 5)}, true, {1, 2}},
    };
    for (const Case& c : cases) {
        auto s = MakeSheet(1);
        s->propertiesList[0] = Properties(c.props);
        anim->Play(s.get(), 0, true, true);
        body->SetVelocity({1, 2});
        FramePropertyHandler::ApplyFrameProperties(owner, anim, body, c.facingRight);
        EXPECT_FLOAT_EQ(body->velocity().x, c.want.x) << c.what;
        EXPECT_FLOAT_EQ(body->velocity().y, c.want.y) << c.what;
    }
}

TEST_F(EffectTest, ATimeScaledBodyTakesTheVelocityUnscaled) {
    auto* ctb = ownerObj->AddComponent<Lyren::CustomTimeBody>();
    ctb->scale(2);
    ctb->velocity({1, 2, 0});
    auto s = MakeSheet(1);
    s->propertiesList[0] = Properties({Vel(3, 5), Prop("VelX")});
    anim->Play(s.get(), 0, true, true);
    FramePropertyHandler::ApplyFrameProperties(owner, anim, body, true);
    EXPECT_FLOAT_EQ(ctb->velocity().x, 3);
    EXPECT_FLOAT_EQ(ctb->velocity().y, 2);
    EXPECT_FLOAT_EQ(body->velocity().x, 6) << "the body moves at the body's time scale";
}

TEST_F(EffectTest, MessagesAndEventsReachTheOwnerAndAMissingReceiverIsAnError) {
    auto s = MakeSheet(1);
    s->propertiesList[0] = Properties({Msg("Message", "Roar"), Msg("Message", "Sulk"),
                                       Msg("Event", "Step"), Vel(0, 4), Prop("VelY")});
    anim->Play(s.get(), 0, true, true);
    eng::LogCapture log;
    FramePropertyHandler::ApplyFrameProperties(owner, anim, body, true);
    EXPECT_EQ(owner->heard, (std::vector<std::string>{"Roar"})) << "\"Event\" is the other form's";
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Sulk"));
    EXPECT_FLOAT_EQ(body->velocity().y, 4) << "the properties after the failed message still apply";
    owner->heard.clear();
    FramePropertyHandler::ApplyFrameProperties(owner, anim);
    EXPECT_EQ(owner->heard, (std::vector<std::string>{"Step"}));
}

// An "Effect" group naming the puff of each keyframe box with its "boxTag".
std::unique_ptr<Sheet> EffectSheet(const std::string& layer, const char* tag = "Dust") {
    auto s = MakeSheet(int(layer.size()));
    Group g("Effect");
    g.collisionType = Group::CollisionType::NoCollide;
    g.layers.push_back(MakeLayer(layer, {8, 24, 4, 8}));
    for (Hitbox& h : g.layers[0].hitboxes) h.properties.push_back(Msg("boxTag", tag));
    s->groups.push_back(g);
    return s;
}

TEST_F(EffectTest, AnEffectBoxSpawnsOnlyAtItsKeyframes) {
    auto s = EffectSheet("KCCKEC");
    anim->Play(s.get(), 10, false);
    EXPECT_EQ(pool->EffectsOut(), 1u);
    for (int i = 0; i < 60; ++i) e.Frame(0.01f);
    EXPECT_EQ(anim->currentFrame, 5);
    EXPECT_EQ(pool->EffectsOut() + pool->FreeEffects(), 2u)
        << "spawned at frames 0 and 3, not in the copied frames";
}

TEST_F(EffectTest, DustAndDustInvPlayTheSameSheetAtTheSamePlace) {
    ownerObj->SetPosition({1, 2, 0});
    ownerObj->localScale = {-1, 1, 1};  // facing left
    eng::Object* dust = pool->FindEffect("Dust", {-0.1f, 0.08f, 0}, ownerObj);
    eng::Object* inv = pool->FindEffect("DustInv", {-0.1f, 0.08f, 0}, ownerObj);
    ASSERT_TRUE(dust && inv);
    EXPECT_NE(dust, inv);
    EXPECT_EQ(dust->GetComponent<BoxAnimator>()->GetSheet(), pool->s_step_dust);
    EXPECT_EQ(inv->GetComponent<BoxAnimator>()->GetSheet(), pool->s_step_dust);
    EXPECT_EQ(dust->children().front()->position(), inv->children().front()->position());
    EXPECT_EQ(dust->localScale, eng::Vec3(-1, 1, 1)) << "a left-facing parent mirrors the effect";
    EXPECT_EQ(dust->parent(), nullptr);
    EXPECT_FLOAT_EQ(dust->GetComponent<BoxAnimator>()->frameRate, 12);
    auto* r = dust->GetComponent<BoxAnimator>()->GetSpriteRenderer();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->sortingLayer, "Character");
    EXPECT_EQ(r->sortingOrder, 2);
    eng::Object* discharge = pool->FindEffect("Discharge", {}, ownerObj);
    ASSERT_TRUE(discharge);
    EXPECT_EQ(discharge->parent(), ownerObj) << "Discharge follows its owner";
    EXPECT_EQ(pool->FindEffect("Sneeze", {}, ownerObj), nullptr);
}

TEST_F(EffectTest, EffectsAreRecycledAndReturnWhenTheirSheetEnds) {
    eng::Object* a = pool->SpawnEffect(pool->s_jump_dust, {}, ownerObj);
    eng::Object* b = pool->SpawnEffect(pool->s_jump_dust, {}, ownerObj);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b) << "an empty queue makes a new effect each time";
    pool->Despawn(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool->SpawnEffect(pool->s_guard_flash, {}, ownerObj, 14), a)
        << "a given-back effect is reused";
    EXPECT_EQ(a->GetComponent<BoxAnimator>()->currentFrame, 0);
    for (int i = 0; i < 60; ++i) e.Frame(0.01f);
    EXPECT_EQ(pool->EffectsOut(), 0u);
    EXPECT_EQ(pool->FreeEffects(), 2u);
}

TEST_F(EffectTest, TheNextHitstopGoesToTheNextEffectOnly) {
    pool->SetNextHitstop(0.1f);
    eng::Object* first = pool->SpawnEffect(pool->s_guard_flash, {}, ownerObj);
    eng::Object* second = pool->SpawnEffect(pool->s_guard_flash, {}, ownerObj);
    EXPECT_TRUE(first->GetComponent<BoxAnimator>()->IsInHitStop());
    EXPECT_FALSE(second->GetComponent<BoxAnimator>()->IsInHitStop());
}

TEST_F(EffectTest, GhostsCopyTheRenderersSpriteOneOrderBelow) {
    auto* r = ownerObj->AddComponent<eng::SpriteRenderer>();
    auto s = MakeSheet(2);
    r->sprite = s->spriteList[1];
    r->sortingLayer = "Character";
    r->sortingOrder = 4;
    eng::Object* g = pool->SpawnGhostEffect(r, {0.1f, 0, 0}, ownerObj, false, false, false);
    ASSERT_TRUE(g);
    auto* gr = g->GetComponentInChildren<eng::SpriteRenderer>();
    EXPECT_EQ(gr->sprite, r->sprite);
    EXPECT_EQ(gr->sortingOrder, 3);
    pool->DespawnGhost(g);
    EXPECT_EQ(pool->FreeGhosts(), 1u);
}

TEST_F(EffectTest, OnlyTheFirstPoolIsCurrent) {
    auto* second = e.CreateObject("More effects")->AddComponent<AnimationEffectPool>();
    EXPECT_EQ(AnimationEffectPool::current, pool);
    eng::LogCapture log;
    EXPECT_EQ(second->SpawnEffect(pool->s_jump_dust, {}, ownerObj), nullptr);
}

}  // namespace
