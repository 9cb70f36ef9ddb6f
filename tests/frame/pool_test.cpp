#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "frame/ObjectPool.h"

using namespace Lyren;

namespace {
struct PoolTest : ::testing::Test {
    eng::Engine e;
    ObjectPool* pool = nullptr;
    int made = 0;

    void SetUp() override {
        eng::SetLogEcho(false);
        pool = MakePool(10);
    }
    ObjectPool* MakePool(int maxQueueSize) {
        ObjectPool* p = e.CreateObject("pool")->AddComponent<ObjectPool>();
        p->maxQueueSize = maxQueueSize;
        p->myObject = [this](eng::Engine& en, eng::Object* parent) {
            return en.CreateObject("copy " + std::to_string(made++), parent);
        };
        return p;
    }
    bool Parked(eng::Object* o, ObjectPool* p) const {
        return !o->activeSelf() && o->parent() == p->object;
    }
};
}  // namespace

TEST_F(PoolTest, ParkedCopiesComeBackOldestFirst) {
    eng::Object* a = pool->SpawnObject();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->parent(), nullptr);
    pool->Despawn(a);
    EXPECT_TRUE(Parked(a, pool));
    EXPECT_EQ(pool->SpawnObject(), a);

    eng::Object* b = pool->SpawnObject();
    pool->Despawn(b);
    pool->Despawn(a);
    EXPECT_EQ(pool->SpawnObject(), b);
    EXPECT_EQ(pool->SpawnObject(), a);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(pool->GetActiveObjects(), (std::vector<eng::Object*>{b, a}));
}

TEST_F(PoolTest, SpawningKeepsTheCopysPlaceInTheWorld) {
    pool->object->SetPosition({2, 3, 0});
    eng::Object* a = pool->SpawnObject();
    a->SetPosition({5, 1, 0});
    pool->Despawn(a);
    EXPECT_EQ(a->position(), eng::Vec3(5, 1, 0));
    EXPECT_EQ(pool->SpawnObject()->position(), eng::Vec3(5, 1, 0));
}

// Handed out straight under a parent: in place before it wakes, and parked again as usual.
TEST_F(PoolTest, SpawningUnderAParentPlacesTheCopyBeforeItWakes) {
    struct Probe : eng::Component {
        eng::Vec3 wokeAt{-1, -1, -1};
        void OnEnable() override { wokeAt = object->position(); }
    };
    pool->myObject = [this](eng::Engine& en, eng::Object* parent) {
        eng::Object* o = en.CreateObject("copy " + std::to_string(made++), parent);
        o->AddComponent<Probe>();
        return o;
    };
    eng::Object* holder = e.CreateObject("holder");
    holder->localPosition = {1, 1, 0};
    holder->localRotation = 90;
    eng::Object* a = pool->SpawnObject(holder, {4, 2, 0});
    pool->Despawn(a);
    EXPECT_TRUE(Parked(a, pool));
    ASSERT_EQ(pool->SpawnObject(holder, {3, -2, 0}), a) << "the parked copy first";
    EXPECT_EQ(a->parent(), holder);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_NEAR(a->position().x, 3, 1e-5f);
    EXPECT_NEAR(a->position().y, -2, 1e-5f);
    EXPECT_NEAR(a->GetComponent<Probe>()->wokeAt.x, 3, 1e-5f) << "woke where it was put";
    EXPECT_NEAR(a->rotation(), 0, 1e-4f) << "its turn in the world is kept";
    EXPECT_EQ(pool->GetActiveObjects(), std::vector<eng::Object*>{a});
}

// Handed out at a place given in the parent's own space: there before it wakes, keeping its
// own turn, listed like any other copy.
TEST_F(PoolTest, SpawningAtALocalPlaceKeepsTheCopysOwnTurn) {
    struct Probe : eng::Component {
        eng::Vec3 wokeAt{-1, -1, -1};
        void OnEnable() override { wokeAt = object->localPosition; }
    };
    pool->myObject = [this](eng::Engine& en, eng::Object* parent) {
        eng::Object* o = en.CreateObject("copy " + std::to_string(made++), parent);
        o->localRotation = 30;
        o->AddComponent<Probe>();
        return o;
    };
    eng::Object* holder = e.CreateObject("holder");
    holder->localPosition = {1, 1, 0};
    eng::Object* first = pool->SpawnObject();
    eng::Object* a = pool->SpawnObjectLocal(holder, {0, 0, 0});
    ASSERT_NE(a, nullptr);
    pool->Despawn(a);
    ASSERT_EQ(pool->SpawnObjectLocal(holder, {4, 2, 0.5f}), a) << "the parked copy first";
    EXPECT_EQ(a->parent(), holder);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->localPosition, eng::Vec3(4, 2, 0.5f));
    EXPECT_EQ(a->GetComponent<Probe>()->wokeAt, eng::Vec3(4, 2, 0.5f)) << "woke where it was put";
    EXPECT_EQ(a->localRotation, 30);
    EXPECT_EQ(pool->GetActiveObjects(), (std::vector<eng::Object*>{first, a}));
}

TEST_F(PoolTest, APoolThatMayNotGrowRehandsItsLastCopyOrReportsNothing) {
    ObjectPool* fixed = MakePool(0);
    {
        eng::LogCapture log;
        EXPECT_EQ(fixed->SpawnObject(), nullptr);
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    }
    // With copies out, the last one is taken back and handed out again, listed once, at the end.
    eng::Object* a = pool->SpawnObject();
    eng::Object* b = pool->SpawnObject();
    pool->maxQueueSize = 0;
    EXPECT_EQ(pool->SpawnObject(), b);
    EXPECT_EQ(pool->GetActiveObjects(), (std::vector<eng::Object*>{a, b}));
    pool->Despawn(a);
    EXPECT_EQ(pool->SpawnObject(), a);
    EXPECT_EQ(pool->GetActiveObjects(), (std::vector<eng::Object*>{b, a}));
    EXPECT_EQ(pool->SpawnObject(), a);
    EXPECT_EQ(pool->GetActiveObjects(), (std::vector<eng::Object*>{b, a}));
}

TEST_F(PoolTest, ClearParksEverythingLastFirst) {
    eng::Object* a = pool->SpawnObject();
    eng::Object* b = pool->SpawnObject();
    eng::Object* c = pool->SpawnObject();
    pool->Clear();
    EXPECT_TRUE(pool->activeObjects.empty());
    EXPECT_EQ(pool->freeObjects, (std::deque<eng::Object*>{c, b, a}));
    for (eng::Object* o : {a, b, c}) EXPECT_TRUE(Parked(o, pool));
}

TEST_F(PoolTest, StrangersAndSecondDespawnsAreRefused) {
    eng::Object* a = pool->SpawnObject();
    pool->Despawn(a);
    eng::Object* stranger = e.CreateObject("stranger");
    eng::LogCapture log;
    pool->Despawn(a);
    pool->Despawn(stranger);
    pool->Despawn(nullptr);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 2);
    EXPECT_EQ(pool->freeObjects.size(), 1u);
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_EQ(pool->SpawnObject(), a);
    EXPECT_NE(pool->SpawnObject(), a);
}

TEST_F(PoolTest, CopiesAndPoolMayGoInEitherOrder) {
    eng::Object* a = pool->SpawnObject();
    eng::Object* b = pool->SpawnObject();
    pool->SpawnObject();
    pool->Despawn(b);
    // A copy destroyed by someone else leaves the pool's lists.
    e.Destroy(a);
    e.Frame(0.02f);
    EXPECT_EQ(pool->activeObjects.size(), 1u);
    size_t before = e.ObjectCount();
    // The pool takes its active copy and its parked one with it.
    e.Destroy(pool->object);
    e.Frame(0.02f);
    EXPECT_EQ(e.ObjectCount(), before - 3);
}

TEST_F(PoolTest, ASceneUnloadLeavesNothingDangling) {
    e.RegisterScene("next", [](eng::Engine&) {});
    for (int i = 0; i < 4; ++i) pool->SpawnObject();
    pool->Despawn(pool->activeObjects[1]);
    e.LoadSceneNow("next");
    EXPECT_EQ(e.ObjectCount(), 0u);
}
