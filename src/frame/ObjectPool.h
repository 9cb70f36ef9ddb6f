// Keeps copies of one object template so screens can place and remove many small objects
// (grass, colliders, ivy) without creating and destroying them each time. Given-back copies are
// parked, switched off, under the pool and handed out again first, oldest first.
#pragma once

#include <deque>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"

namespace Lyren {

class ObjectPool : public eng::Component {
  public:
    eng::ObjectTemplate myObject;
    // While above 0, an empty pool makes a new copy; otherwise it takes back the last one out.
    int maxQueueSize = 0;
    int effectsInUse = 0;
    std::deque<eng::Object*> freeObjects;
    std::vector<eng::Object*> activeObjects;

    ~ObjectPool() override;

    // Null (and logged) when the pool may not grow and has nothing out to take back.
    eng::Object* SpawnObject();
    // The same, handed out under `parent` at the world position `position`.
    eng::Object* SpawnObject(eng::Object* parent, eng::Vec3 position);
    // The same at `localPosition` in `parent`'s own space, keeping the copy's local turn: for a
    // caller placing many copies under one parent, who knows where that parent is.
    eng::Object* SpawnObjectLocal(eng::Object* parent, eng::Vec3 localPosition);
    void Despawn(eng::Object* t);
    // Parks every active copy, the one handed out last first.
    void Clear();
    std::vector<eng::Object*> GetActiveObjects() const { return activeObjects; }

    void OnDestroy() override;

  private:
    friend class PoolMember;
    eng::Object* Take();  // the copy to hand out next, off the lists
    void Park(eng::Object* t);
    void Forget(eng::Object* o);
    bool Owns(const eng::Object* o) const;
};

}  // namespace Lyren
