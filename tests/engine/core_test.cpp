#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"

using namespace eng;

namespace {
struct Recorder : Component {
    std::vector<std::string>* log;
    std::string id;
    Recorder(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i)) {}
    void Awake() override { log->push_back(id + ":Awake"); }
    void OnEnable() override { log->push_back(id + ":OnEnable"); }
    void Start() override { log->push_back(id + ":Start"); }
    void FixedUpdate() override { log->push_back(id + ":FixedUpdate"); }
    void Update() override { log->push_back(id + ":Update"); }
    void LateUpdate() override { log->push_back(id + ":LateUpdate"); }
    void OnDisable() override { log->push_back(id + ":OnDisable"); }
    void OnDestroy() override { log->push_back(id + ":OnDestroy"); }
};

struct Counter : Component {
    int frames = 0, steps = 0;
    void Update() override { frames++; }
    void FixedUpdate() override { steps++; }
};

struct Receiver : Component {
    std::vector<std::string>* log;
    std::string id;
    Receiver(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i)) {}
    bool OnMessage(std::string_view m, const std::any& arg) override {
        if (m != "Ping") return false;
        log->push_back(id + ":" + std::to_string(std::any_cast<int>(arg)));
        return true;
    }
};
}  // namespace

TEST(EngineCore, CallbackOrderInAFrame) {
    SetLogEcho(false);
    std::vector<std::string> log;
    Engine e;
    Object* o = e.CreateObject("a");
    o->AddComponent<Recorder>(&log, "a");
    e.Frame(0.02f);
    e.Destroy(o);
    EXPECT_EQ(e.ObjectCount(), 1u) << "destruction waits for the end of the frame";
    e.Frame(0.001f);
    EXPECT_EQ(e.ObjectCount(), 0u);
    std::vector<std::string> want{"a:Awake",     "a:OnEnable",   "a:Start",  "a:FixedUpdate",
                                  "a:Update",    "a:LateUpdate", "a:Update", "a:LateUpdate",
                                  "a:OnDisable", "a:OnDestroy"};
    EXPECT_EQ(log, want);
}

TEST(EngineCore, InactiveObjectsWakeWhenSwitchedOnAndStartBeforeTheirFirstStep) {
    std::vector<std::string> log;  // outlives the engine, whose objects log as they go
    Engine e;
    Object* o = e.CreateObject("b");
    o->SetActive(false);
    o->AddComponent<Recorder>(&log, "b");
    e.Frame(0.05f);
    EXPECT_TRUE(log.empty());
    o->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"b:Awake", "b:OnEnable"}));
    log.clear();
    e.Frame(0.02f);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "b:Start");
    EXPECT_EQ(log[1], "b:FixedUpdate");
    o->SetActive(false);
    EXPECT_EQ(log.back(), "b:OnDisable");
}

TEST(EngineCore, TimeScaleZeroFreezesTheScaledClockAndThePhysicsSteps) {
    Engine e;
    auto* c = e.CreateObject("c")->AddComponent<Counter>();
    e.Frame(0.1f);
    EXPECT_EQ(c->steps, 5);
    float t = e.time.time;
    e.time.timeScale = 0;
    for (int i = 0; i < 10; ++i) e.Frame(0.1f);
    EXPECT_EQ(c->steps, 5);
    EXPECT_EQ(c->frames, 11);
    EXPECT_FLOAT_EQ(e.time.time, t);
    EXPECT_NEAR(e.time.unscaledTime, 1.1f, 1e-5);
    e.time.timeScale = 0.5f;
    e.Frame(0.08f);
    EXPECT_EQ(c->steps, 7);
    e.time.fixedDeltaTime = 0.01f;
    e.time.timeScale = 1;
    e.Frame(0.05f);
    EXPECT_EQ(c->steps, 12);
}

TEST(EngineCore, MessagesGoToComponentsAndAncestorsAndMissingReceiversAreLogged) {
    std::vector<std::string> log;
    Engine e;
    Object* root = e.CreateObject("root");
    Object* mid = e.CreateObject("mid", root);
    Object* leaf = e.CreateObject("leaf", mid);
    root->AddComponent<Receiver>(&log, "root");
    leaf->AddComponent<Receiver>(&log, "leaf1");
    leaf->AddComponent<Receiver>(&log, "leaf2");
    EXPECT_TRUE(leaf->SendMessageUpwards("Ping", 7));
    EXPECT_EQ(log, (std::vector<std::string>{"leaf1:7", "leaf2:7", "root:7"}));
    LogCapture cap;
    EXPECT_FALSE(mid->SendMessage("Ping", 1));
    EXPECT_EQ(cap.Count(LogLevel::Error), 1);
    EXPECT_TRUE(cap.Contains("Ping"));
    EXPECT_FALSE(mid->SendMessage("Ping", 1, false));
    EXPECT_EQ(cap.Count(LogLevel::Error), 1);
}

TEST(EngineCore, EventListenersAreRemovedByOwner) {
    Event<int> ev;
    int a = 0, b = 0;
    int ownerA, ownerB;
    ev.AddListener(&ownerA, [&](int v) { a += v; });
    ev.AddListener(&ownerA, [&](int v) { a += v; });
    ev.AddListener(&ownerB, [&](int v) {
        b += v;
        ev.RemoveListener(&ownerB);  // removing oneself while raised is fine
    });
    ev.Invoke(2);
    ev.Invoke(3);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 2);
    ev.RemoveListener(&ownerA);
    EXPECT_EQ(ev.ListenerCount(), 0u);
}

TEST(EngineCore, SceneLoadKeepsSurvivorsAndRaisesSceneLoaded) {
    std::vector<std::string> log;
    Engine e;
    e.RegisterScene("one", [&](Engine& en) {
        en.CreateObject("fromOne")->AddComponent<Recorder>(&log, "one");
    });
    e.RegisterScene("two", [&](Engine& en) { en.CreateObject("fromTwo"); });
    Object* hub = e.CreateObject("hub");
    e.DontDestroyOnLoad(hub);
    Object* child = e.CreateObject("hubChild", hub);
    std::string loaded;
    e.sceneLoaded.AddListener(&loaded, [&](const std::string& n) { loaded = n; });
    e.LoadSceneNow("one");
    EXPECT_EQ(e.activeScene(), "one");
    e.LoadScene("two");
    EXPECT_EQ(e.activeScene(), "one") << "a load waits for the end of the frame";
    e.Frame(0.02f);
    EXPECT_EQ(e.activeScene(), "two");
    EXPECT_EQ(loaded, "two");
    EXPECT_EQ(e.FindObject("fromOne"), nullptr);
    EXPECT_NE(e.FindObject("fromTwo"), nullptr);
    EXPECT_EQ(e.FindObject("hub"), hub);
    EXPECT_EQ(e.FindObject("hubChild"), child);
    EXPECT_EQ(log.back(), "one:OnDestroy");
    LogCapture cap;
    e.LoadScene("nowhere");
    EXPECT_EQ(cap.Count(LogLevel::Error), 1);
}

namespace {
int announcersAlive = 0, unhookedFromFreed = 0;
struct Announcer : Component {
    Event<> said;
    Announcer() { ++announcersAlive; }
    ~Announcer() override { --announcersAlive; }
};
// Unhooks from an announcer on another root when it goes, as scene parts do from each other.
struct Listener : Component {
    Announcer* from = nullptr;
    void Awake() override {
        if (from) from->said.AddListener(this, [] {});
    }
    void OnDestroy() override {
        if (announcersAlive == 0)
            ++unhookedFromFreed;
        else if (from)
            from->said.RemoveListener(this);
    }
};
void BuildTalkers(Engine& en) {
    auto* a = en.CreateObject("announcer")->AddComponent<Announcer>();
    en.CreateObject("listener")->AddComponent<Listener>()->from = a;
}
}  // namespace

// Every part of a scene still exists while any part of it runs its OnDestroy, whichever root it
// hangs from, at a scene change and when the engine itself goes.
TEST(EngineCore, ScenePartsMayUnhookFromEachOtherWhenTheSceneGoes) {
    Engine e;
    e.RegisterScene("talk", BuildTalkers);
    e.RegisterScene("quiet", [](Engine&) {});
    e.LoadSceneNow("talk");
    e.LoadScene("quiet");
    e.Frame(0.02f);
    EXPECT_EQ(e.FindObject("announcer"), nullptr);
    EXPECT_EQ(unhookedFromFreed, 0) << "at the scene change";
    {
        Engine other;
        other.RegisterScene("talk", BuildTalkers);
        other.LoadSceneNow("talk");
    }
    EXPECT_EQ(unhookedFromFreed, 0) << "when the engine goes";
}

namespace {
struct Waiter : Component {
    std::vector<std::string> seen;
    Routine Scaled() {
        co_await WaitSeconds(0.5f);
        seen.push_back("scaled");
    }
    Routine Real() {
        co_await WaitRealSeconds(0.5f);
        seen.push_back("real");
        co_await Child();
        seen.push_back("after child");
    }
    Routine Child() {
        co_await NextFrame();
        seen.push_back("child");
    }
};
}  // namespace

TEST(EngineCore, RoutinesWaitOnTheirClockAndEndWhenTheObjectIsSwitchedOff) {
    Engine e;
    Object* o = e.CreateObject("w");
    auto* w = o->AddComponent<Waiter>();
    w->StartRoutine(w->Scaled());
    w->StartRoutine(w->Real());
    e.time.timeScale = 0;
    for (int i = 0; i < 30; ++i) e.Frame(1.f / 30);
    EXPECT_EQ(w->seen, (std::vector<std::string>{"real", "child", "after child"}));
    e.time.timeScale = 1;
    for (int i = 0; i < 16; ++i) e.Frame(1.f / 30);
    EXPECT_EQ(w->seen.back(), "scaled");

    w->seen.clear();
    w->StartRoutine(w->Scaled());
    EXPECT_EQ(e.RoutineCount(), 1u);
    o->SetActive(false);
    o->SetActive(true);
    for (int i = 0; i < 30; ++i) e.Frame(1.f / 30);
    EXPECT_TRUE(w->seen.empty());
    EXPECT_EQ(e.RoutineCount(), 0u);
}

TEST(EngineCore, ComponentsAreFoundInChildrenIncludingInactiveOnes) {
    Engine e;
    Object* root = e.CreateObject("root");
    Object* kid = e.CreateObject("kid", root);
    auto* c = kid->AddComponent<Counter>();
    kid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Counter>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Counter>(true), c);
    EXPECT_EQ(e.FindComponent<Counter>(), nullptr);
    EXPECT_EQ(e.FindComponent<Counter>(true), c);
    EXPECT_EQ(kid->GetComponentInParent<Counter>(), c);
}

TEST(EngineCore, TransformsComposeThroughParents) {
    Engine e;
    Object* p = e.CreateObject("p");
    p->localPosition = {1, 2, 0};
    p->localRotation = 90;
    p->localScale = {2, 2, 1};
    Object* c = e.CreateObject("c", p);
    c->localPosition = {1, 0, 0};
    Vec3 w = c->position();
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 4, 1e-5);
    c->SetPosition({0, 0, 0});
    EXPECT_NEAR(c->position().x, 0, 1e-5);
    EXPECT_NEAR(c->position().y, 0, 1e-5);
    c->SetParent(nullptr);
    EXPECT_NEAR(c->position().y, 0, 1e-5);
}
