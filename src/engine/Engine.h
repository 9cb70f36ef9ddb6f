// The engine: owns the scene objects, runs the frame, keeps the clocks, the routines, the
// scenes and the modules (physics, drawing, interface). Stepped by its caller with an explicit
// frame duration, so runs are reproducible.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Event.h"
#include "engine/Input.h"
#include "engine/Layers.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace eng {

class Engine;

// A part of the engine with its own place in the frame. Modules are created on first use and
// kept in order of `Order()`.
class EngineModule {
  public:
    explicit EngineModule(Engine& e) : engine(e) {}
    virtual ~EngineModule() = default;
    virtual int Order() const { return 0; }
    virtual void Step(float dt) {}  // after per-step callbacks: simulate + contacts
    // Once a frame, after the pointer events and before the components' Update; `realDt` is the
    // frame's unscaled duration, so this goes on while time stands still.
    virtual void FrameUpdate(float realDt) {}
    virtual bool PointerDown(const PointerData&) { return false; }  // interface: true = taken
    virtual void PointerDrag(const PointerData&) {}
    virtual void PointerUp(const PointerData&) {}
    virtual Object* PickAt(Vec2 world) {
        return nullptr;
    }  // object whose collider is under the pointer
    virtual void Draw() {}
    virtual void ObjectDestroyed(Object*) {}
    virtual void ComponentDestroyed(Component*) {}

  protected:
    Engine& engine;
};

// Object templates: factories that build an object with its children and components.
using ObjectTemplate = std::function<Object*(Engine&, Object* parent)>;

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine created last (the documented single instance the game's statics reach).
    static Engine& Current();
    static bool HasCurrent();
    // Makes this the current engine again, after another made for a short job is gone.
    void MakeCurrent();

    // One frame of `dt` real seconds.
    void Frame(float dt);

    // Objects.
    Object* CreateObject(std::string name, Object* parent = nullptr);
    Object* Instantiate(const ObjectTemplate& t, Object* parent = nullptr) {
        return t(*this, parent);
    }
    void Destroy(Object* o);     // at the end of the frame
    void Destroy(Component* c);  // at the end of the frame
    void DestroyImmediate(Object* o);
    // Every object at once, the scene before the objects that survive loads; every OnDestroy of
    // each group runs while all of that group still exists.
    void DestroyAllImmediate();
    void DontDestroyOnLoad(Object* o);
    std::vector<Object*> Roots() const;
    Object* FindObject(std::string_view name) const;  // active objects only
    Object* FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (Component* c : registry_)
            if (c && !c->destroyed_ && (includeInactive || c->object->activeInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : registry_)
            if (c && !c->destroyed_ && (includeInactive || c->object->activeInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    size_t ObjectCount() const { return objects_.size(); }

    // Named templates, registered by content code.
    void RegisterTemplate(const std::string& name, ObjectTemplate t) {
        templates_[name] = std::move(t);
    }
    const ObjectTemplate* GetTemplate(const std::string& name) const;

    // Scenes: builders registered by name; LoadScene replaces every object not marked to
    // survive at the end of the current frame, builds the scene and raises sceneLoaded.
    void RegisterScene(const std::string& name, std::function<void(Engine&)> builder);
    bool HasScene(const std::string& name) const { return scenes_.count(name) > 0; }
    void LoadScene(const std::string& name);
    void LoadSceneNow(const std::string& name);  // outside a frame (start-up, tests)
    const std::string& activeScene() const { return activeScene_; }
    Event<const std::string&> sceneLoaded;

    // Application.
    void SetFocus(bool focused);
    void Quit();  // delivers OnApplicationQuit and asks the platform to stop
    bool quitRequested() const { return quitRequested_; }

    // Modules.
    template <class T>
    T& GetModule() {
        auto it = modules_.find(typeid(T));
        if (it != modules_.end()) return static_cast<T&>(*it->second);
        auto m = std::make_unique<T>(*this);
        T& ref = *m;
        modules_[typeid(T)] = std::move(m);
        RebuildModuleOrder();
        return ref;
    }
    template <class T>
    T* FindModule() const {
        auto it = modules_.find(typeid(T));
        return it == modules_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    Time time;
    Input input;
    Layers layers;
    // Pointer to world coordinates: set by whoever owns the main camera (the renderer).
    std::function<Vec2(Vec2 picturePx)> screenToWorld = [](Vec2 p) { return p * 0.01f; };

    // Routines (use Component::StartRoutine).
    RoutineHandle StartRoutine(Component* owner, Routine r);
    void StopRoutine(RoutineHandle h);
    void StopRoutinesOf(Component* owner);
    void StopRoutinesOfObject(Object* o);  // the object and its descendants
    size_t RoutineCount() const;
    double scaledClock() const { return scaledClock_; }
    double realClock() const { return realClock_; }

  private:
    friend class Object;
    friend class Component;

    void Register(Component* c);
    void RunStarts();
    void PhysicsSteps();
    void BeginStepPoses();
    void EndStepPoses();
    void BlendStepPoses();
    void DispatchPointer();
    void TickRoutines(bool stepPhase);
    void FlushDestroyed();
    void DestroyNow(Object* o);
    void DestroyNow(const std::vector<Object*>& roots);
    void DestroyComponentNow(Component* c);
    void RetireComponent(Component* c);
    void RebuildModuleOrder();
    void UnloadScene();

    std::vector<std::unique_ptr<Object>> objects_;
    std::unordered_map<Object*, size_t> objectIndex_;
    std::vector<Component*> registry_;  // creation order; null where destroyed
    size_t registryHoles_ = 0;
    std::vector<Component*> pendingStart_;
    std::vector<Object*> toDestroy_;
    std::vector<Component*> componentsToDestroy_;
    std::vector<Object*> interpolated_;  // drawn between physics steps (Object::SetInterpolated)
    std::map<std::string, ObjectTemplate> templates_;
    std::map<std::string, std::function<void(Engine&)>> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    bool quitRequested_ = false;
    double scaledClock_ = 0, realClock_ = 0, fixedClock_ = 0;  // precise clocks behind Time
    std::unordered_map<std::type_index, std::unique_ptr<EngineModule>> modules_;
    std::vector<EngineModule*> moduleOrder_;

    struct RoutineEntry {
        unsigned long id;
        Component* owner;
        Routine::Handle handle;
    };
    std::vector<RoutineEntry> routines_;
    unsigned long nextRoutineId_ = 1;
    bool AdvanceRoutine(Routine::Handle h, bool stepPhase);  // true when finished

    // Pointer state: the object pressed (colliders) and whether the interface took the press.
    Object* pressed_ = nullptr;
    bool uiPress_ = false;
    Vec2 pressPos_, lastPointer_;
};

// Helpers for components, reaching the current engine.
inline Engine& Component::engine() const {
    return object->engine();
}

}  // namespace eng
