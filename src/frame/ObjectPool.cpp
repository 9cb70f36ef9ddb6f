#include "frame/ObjectPool.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Object.h"

namespace Lyren {

// Rides on every copy so that the pool and its copies never point at each other after either
// is gone: a copy destroyed by someone else (a scene unload, say) leaves the pool's lists.
class PoolMember : public eng::Component {
  public:
    PoolMember(ObjectPool* p, eng::Object* self) : pool(p), self_(self) {}
    ~PoolMember() override {
        if (pool) pool->Forget(self_);
    }
    ObjectPool* pool;

  private:
    eng::Object* self_;
};

namespace {
PoolMember* MemberOf(const eng::Object* o, const ObjectPool* pool) {
    for (const auto& c : o->components())
        if (auto* m = dynamic_cast<PoolMember*>(c.get()); m && m->pool == pool) return m;
    return nullptr;
}
}  // namespace

ObjectPool::~ObjectPool() {
    for (eng::Object* o : activeObjects)
        if (PoolMember* m = MemberOf(o, this)) m->pool = nullptr;
    for (eng::Object* o : freeObjects)
        if (PoolMember* m = MemberOf(o, this)) m->pool = nullptr;
}

bool ObjectPool::Owns(const eng::Object* o) const {
    return MemberOf(o, this) != nullptr;
}

void ObjectPool::Forget(eng::Object* o) {
    std::erase(activeObjects, o);
    std::erase(freeObjects, o);
}

eng::Object* ObjectPool::Take() {
    eng::Object* copy = nullptr;
    if (!freeObjects.empty()) {
        copy = freeObjects.front();
        freeObjects.pop_front();
    } else if (int(freeObjects.size()) < maxQueueSize) {
        if (!myObject) {
            eng::LogErrorF("ObjectPool '{}' has no template to copy", object->name);
            return nullptr;
        }
        copy = engine().Instantiate(myObject, object);
        if (!copy) {
            eng::LogErrorF("ObjectPool '{}': its template made nothing", object->name);
            return nullptr;
        }
        copy->AddComponent<PoolMember>(this, copy);
    } else if (!activeObjects.empty()) {
        copy = activeObjects.back();
        activeObjects.pop_back();
    } else {
        eng::LogErrorF("ObjectPool '{}' may not grow and has nothing handed out to take back",
                       object->name);
        return nullptr;
    }
    return copy;
}

eng::Object* ObjectPool::SpawnObject() {
    eng::Object* copy = Take();
    if (!copy) return nullptr;
    copy->SetActive(true);
    copy->SetParent(nullptr, true);
    activeObjects.push_back(copy);
    return copy;
}

eng::Object* ObjectPool::SpawnObject(eng::Object* parent, eng::Vec3 position) {
    eng::Object* copy = Take();
    if (!copy) return nullptr;
    // Moved into place before it wakes, so it starts where it is put.
    const float rotation = copy->rotation();
    copy->SetParent(parent, false);
    copy->SetPosition(position);
    copy->SetRotation(rotation);
    copy->SetActive(true);
    activeObjects.push_back(copy);
    return copy;
}

eng::Object* ObjectPool::SpawnObjectLocal(eng::Object* parent, eng::Vec3 localPosition) {
    eng::Object* copy = Take();
    if (!copy) return nullptr;
    copy->SetParent(parent, false);
    copy->localPosition = localPosition;
    copy->SetActive(true);
    activeObjects.push_back(copy);
    return copy;
}

void ObjectPool::Despawn(eng::Object* t) {
    if (!t) return;
    if (!Owns(t)) {
        eng::LogWarningF("ObjectPool '{}' was given '{}', which it didn't hand out", object->name,
                         t->name);
        return;
    }
    // Parking a copy twice would list it twice and hand it to two users.
    if (std::find(freeObjects.begin(), freeObjects.end(), t) != freeObjects.end()) {
        eng::LogWarningF("ObjectPool '{}': '{}' is already parked", object->name, t->name);
        return;
    }
    Park(t);
}

void ObjectPool::Park(eng::Object* t) {
    t->SetParent(object, true);
    t->SetActive(false);
    freeObjects.push_back(t);
    std::erase(activeObjects, t);
}

void ObjectPool::Clear() {
    while (!activeObjects.empty()) Park(activeObjects.back());
}

void ObjectPool::OnDestroy() {
    // Parked copies are children and go with the pool; copies out in the scene are destroyed here.
    for (auto it = activeObjects.rbegin(); it != activeObjects.rend(); ++it) engine().Destroy(*it);
}

}  // namespace Lyren
