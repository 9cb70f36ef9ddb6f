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
}  // namespace

TEST(EngineCore, CallbackOrderInAFrame) {
    Engine e;
    std::vector<std::string> log;
    Object* o = e.CreateObject("a");
    o->AddComponent<Recorder>(&log, "a");
    e.Frame(0.02f);
    e.Destroy(o);
    e.Frame(0.001f);
    std::vector<std::string> want{"a:Awake", "a:OnEnable", "a:Start", "a:FixedUpdate", "a:Update",
                                  "a:LateUpdate", "a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"};
    EXPECT_EQ(log, want);
}
