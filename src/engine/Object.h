// Scene objects: name, tag, layer, active flag, transform (position, rotation about z in
// degrees, scale; parent and children) and components. Objects are owned by the Engine.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

class Engine;

class Object {
  public:
    Object(Engine& engine, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Engine& engine() const { return *engine_; }

    // Active state.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Transform.
    Vec3 localPosition;
    float localRotation = 0;  // degrees about z
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;  // world
    void SetPosition(Vec3 world);
    float rotation() const;  // world, degrees
    void SetRotation(float worldDegrees);
    Vec3 lossyScale() const;
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;
    Vec2 TransformDirection(Vec2 local) const;  // rotation only
    void Translate(Vec3 d) { SetPosition(position() + d); }

    // Drawing between physics steps. An interpolated object is drawn in each frame between where
    // the last two physics steps left it, as far along as the frame clock has gone past the last
    // step, so motion made only in steps looks as smooth as the frame rate. Its position stays
    // exact: only drawing (and what asks for drawnPosition) sees the blend, which trails the
    // exact place by up to a step. A move made outside the steps is drawn at once, not blended.
    void SetInterpolated(bool on);
    bool interpolated() const { return interpolated_; }
    // What this step is drawn as, when that is not where the step leaves the object: a body that
    // replays a plan by another clock than the steps' says where the plan has it at the step's
    // own time. Good for the step in progress only.
    void SetStepPose(Vec2 world);
    // From where the object is to where it is drawn, its parents' blends included.
    Vec2 drawOffset() const;
    Vec3 drawnPosition() const { return position() + Vec3(drawOffset()); }

    Object* parent() const { return parent_; }
    // Re-parents; keeps the world position when `keepWorld` is true.
    void SetParent(Object* p, bool keepWorld = true);
    const std::vector<Object*>& children() const { return children_; }
    Object* Find(std::string_view childName) const;      // direct child by name
    Object* FindDeep(std::string_view childName) const;  // any descendant, depth first
    Object* root();
    bool IsChildOf(const Object* ancestor) const;

    // Components.
    template <class T, class... A>
    T* AddComponent(A&&... a) {
        auto c = std::make_unique<T>(std::forward<A>(a)...);
        T* raw = c.get();
        static_cast<Component*>(raw)->typeKey_ = TypeKey<T>();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        // Most lookups name the exact type: compare type keys first (kept beside the list, so
        // the components themselves are only looked at on a match), then walk the bases.
        for (size_t i = 0; i < componentKeys_.size(); ++i)
            if (componentKeys_[i] == TypeKey<T>() && !components_[i]->destroyed_)
                return static_cast<T*>(components_[i].get());
        if constexpr (!std::is_final_v<T>) {
            for (auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    // This object first, then descendants depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Object* ch : children_)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Messages by method name to this object's components (and, upwards, its ancestors').
    // Returns whether any component answered; logs an error when `required` and none did.
    bool SendMessage(std::string_view method, const std::any& arg = {}, bool required = true);
    bool SendMessageUpwards(std::string_view method, const std::any& arg = {},
                            bool required = true);
    // To this object and every descendant.
    bool BroadcastMessage(std::string_view method, const std::any& arg = {}, bool required = true);

    bool markedForDestroy() const { return markedForDestroy_; }
    bool persistent() const { return persistent_; }

  private:
    friend class Engine;
    friend class Component;
    void Attach(std::unique_ptr<Component> c);
    void RefreshActive(bool parentActive);
    bool Deliver(std::string_view method, const std::any& arg);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (Object* ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }

    Engine* engine_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool markedForDestroy_ = false;
    bool persistent_ = false;
    // Interpolated drawing, kept by the engine's physics steps.
    bool interpolated_ = false;
    bool hasStepPose_ = false;    // poseFrom_ … stepEnd_ hold a step
    bool stepPoseGiven_ = false;  // SetStepPose was called in the step in progress
    Vec2 poseFrom_, poseTo_;      // drawn poses after the step before the last, and the last
    Vec2 stepEnd_;                // where the last step left the object
    Vec2 givenPose_;
    Vec2 ownDrawOffset_;  // this frame's blend minus stepEnd_
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<const void*> componentKeys_;  // each component's type key, in the same order
};

}  // namespace eng
