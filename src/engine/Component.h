// Components attach to scene objects and receive the engine's callbacks.
//
// Order within one frame (see Engine::Frame): Start for new components, physics steps
// (FixedUpdate, the physics step, contact callbacks), pointer events, Update, routines,
// LateUpdate, drawing, deferred destruction.
#pragma once

#include <any>
#include <string_view>

#include "engine/Math.h"

namespace eng {

class Object;
class Engine;
class Collider;
struct Collision;
struct Routine;
struct RoutineHandle;

// A key per component type, compared by address: telling types apart this way costs one
// comparison, where comparing type identities may compare their names.
template <class T>
struct TypeKeyOf {
    static constexpr char key = 0;
};
template <class T>
constexpr const void* TypeKey() {
    return &TypeKeyOf<T>::key;
}

// What a pointer callback receives: positions in picture pixels (origin bottom left).
struct PointerData {
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;  // movement since the last pointer callback
};

class Component {
  public:
    virtual ~Component() = default;

    Object* object = nullptr;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Lifecycle.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}

    // Physics contacts (the collider of the other object).
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnCollisionEnter(const Collision& c) {}
    virtual void OnCollisionStay(const Collision& c) {}
    virtual void OnCollisionExit(const Collision& c) {}

    // Pointer over this object's collider: down, every frame held, and release.
    virtual void OnPointerDown(const PointerData& p) {}
    virtual void OnPointerDrag(const PointerData& p) {}
    virtual void OnPointerUp(const PointerData& p) {}

    // Interface pointer events on an interface element of this object.
    virtual void OnUIPointerDown(const PointerData& p) {}
    virtual void OnUIPointerUp(const PointerData& p) {}
    virtual void OnUIPointerClick(const PointerData& p) {}
    virtual void OnBeginDrag(const PointerData& p) {}
    virtual void OnDrag(const PointerData& p) {}
    virtual void OnEndDrag(const PointerData& p) {}

    // Application.
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}

    // Messages by method name: return true when `method` names an operation of this component.
    virtual bool OnMessage(std::string_view method, const std::any& arg) { return false; }

    // Routines run while the object is active; they end when it is switched off or destroyed.
    RoutineHandle StartRoutine(Routine r);
    void StopRoutine(RoutineHandle h);
    void StopAllRoutines();

    Engine& engine() const;

  private:
    friend class Object;
    friend class Engine;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyed_ = false;
    int registryIndex_ = -1;
    const void* typeKey_ = nullptr;  // the key of the type it was made as
};

}  // namespace eng
