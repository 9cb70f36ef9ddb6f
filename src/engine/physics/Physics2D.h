// The 2-D physics module: owns the Box2D world, keeps bodies and colliders in step with their
// objects, runs the simulation, answers queries and reports contacts.
//
// Two rules differ from plain Box2D: a ray that starts inside a collider reports that
// collider at distance 0, and contacts are reported whatever the body types (kinematic
// against kinematic or static included). Queries also hit triggers.
//
// Object transforms are read at each physics step. Between steps, queries see new and newly
// enabled colliders at once, but objects moved since the last step only after
// SyncTransforms() (or with autoSyncTransforms on, at a cost per query).
#pragma once

#include <box2d/box2d.h>

#include <array>
#include <limits>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/FixtureData.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/ShapeGeometry.h"

namespace eng {

class Collider;
class CompositeCollider2D;
class PointEffector2D;
class Rigidbody2D;

class Physics2D : public EngineModule {
  public:
    explicit Physics2D(Engine& e);
    ~Physics2D() override;

    // Every layer but "Ignore Raycast".
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << 2);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    Vec2 gravity() const;
    void SetGravity(Vec2 g);
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    uint32_t GetLayerCollisionMask(int layer) const;
    int velocityIterations = 8;
    int positionIterations = 3;
    bool autoSyncTransforms = false;

    void Step(float dt) override;
    // Reads every moved object and changed collider setting into the world now.
    void SyncTransforms();
    // Brings the world to what the next query would see (colliders switched on or changed since
    // the last step), as every query does first: for callers that read bodies themselves.
    void PrepareQueries() { Flush(); }
    // A number that changes whenever the world changes in a way queries may see (a step, a sync, a
    // body or fixture made, moved, switched or removed); no two worlds ever share one. A caller
    // keeping what it read of the world between queries reads it again once this has changed
    // (after PrepareQueries, which may change it).
    uint64_t changeStamp() const { return stamp_; }

    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                         uint32_t layerMask = DefaultRaycastLayers);
    // The same, as if the `skip` colliders weren't there: a caller that answers for some
    // colliders itself casts against the rest.
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask,
                         const std::vector<const Collider*>& skip);
    // Every collider on the ray, nearest first.
    std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                         uint32_t layerMask = DefaultRaycastLayers);
    // When several colliders overlap, the one nearest the camera (lowest z) is returned.
    Collider* OverlapPoint(Vec2 p, uint32_t layerMask = DefaultRaycastLayers);
    Collider* OverlapCircle(Vec2 centre, float radius, uint32_t layerMask = DefaultRaycastLayers);
    Collider* OverlapBox(Vec2 centre, Vec2 size, float angleDegrees,
                         uint32_t layerMask = DefaultRaycastLayers);
    std::vector<Collider*> OverlapPointAll(Vec2 p, uint32_t layerMask = DefaultRaycastLayers);
    std::vector<Collider*> OverlapCircleAll(Vec2 centre, float radius,
                                            uint32_t layerMask = DefaultRaycastLayers);
    std::vector<Collider*> OverlapBoxAll(Vec2 centre, Vec2 size, float angleDegrees,
                                         uint32_t layerMask = DefaultRaycastLayers);

    // The box around each shape of `layerMask` in the world now: an outline has one per edge,
    // the inside of merged ground (no shape) and a body out of the simulation none. A caller
    // about to cast many short rays tests them against these first and skips those that meet
    // none.
    std::vector<Bounds2D> ShapeBoundsAll(uint32_t layerMask = DefaultRaycastLayers,
                                         const std::vector<const Collider*>& skip = {});

    Object* PickAt(Vec2 world) override;
    void ComponentDestroyed(Component* c) override;

    b2World& world() { return world_; }

  private:
    friend class Collider;
    friend class CompositeCollider2D;
    friend class ContactTracker;
    friend class PlatformEffector2D;
    friend class PointEffector2D;
    friend class Rigidbody2D;
    friend class ShapeIndex;

    struct Listener : b2ContactListener {
        Physics2D* physics = nullptr;
        void BeginContact(b2Contact* c) override;
        void EndContact(b2Contact* c) override;
        void PreSolve(b2Contact* c, const b2Manifold* old) override;
    };
    // Box2D's filter has 16 category bits; ours are the 32 layers.
    struct Filter : b2ContactFilter {
        Physics2D* physics = nullptr;
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    };

    void Flush() {
        if (autoSyncTransforms)
            SyncTransforms();
        else if (!pending_.empty() || compositesDirty_)
            FlushPending();
    }
    // Syncs the colliders marked pending, or with `only` just those that are or become that
    // composite's sources (the others stay pending); returns the number of this flush.
    uint64_t FlushPending(const CompositeCollider2D* only = nullptr);
    // Each composite of `mask` whose inside holds `p` (only their outlines are in the broad
    // phase); `found` returns false to stop. False when stopped.
    template <class F>
    bool ForCompositesAt(b2Vec2 p, uint32_t mask, F found) const;
    template <class Skip>
    RaycastHit2D CastRay(Vec2 origin, Vec2 direction, float distance, uint32_t mask, Skip skip);
    // The rigid body a collider on `o` attaches to, and the composite on that body's object.
    // While a flush runs, colliders under one parent share one look-up.
    Rigidbody2D* BodyAbove(const Object* o);
    CompositeCollider2D* CompositeOn(Rigidbody2D* rb);
    void ListCollider(Collider* c);
    void UnlistCollider(Collider* c);
    void MarkPending(Collider* c);
    void ListBody(Rigidbody2D* rb);
    void UnlistBody(Rigidbody2D* rb);
    void AttachmentsChanged() {
        attachEpoch_++;
        Changed();
    }
    // Every change to the Box2D world, and to the lists the queries walk, takes a new stamp.
    static uint64_t NextStamp();
    void Changed() { stamp_ = NextStamp(); }
    bool FixturesCollide(const b2Fixture& a, const b2Fixture& b) const;
    uint32_t NextId() { return ++lastId_; }

    // Shape overlap queries: every collider touching `shape` at `xf`, lowest z first.
    void Overlap(const b2Shape& shape, const b2Transform& xf, uint32_t mask,
                 std::vector<Collider*>& out, bool firstOnly);

    b2World world_;
    Listener listener_;
    Filter filter_;
    std::array<uint32_t, 32> layerMasks_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider*> colliders_;  // enabled, composites last in `composites_`
    std::vector<Collider*> composites_;
    std::vector<Collider*> pending_;
    std::vector<Collider*> flushing_;  // the pending list being worked through, kept for its room
    uint64_t flushes_ = 0;
    ShapeList shapeScratch_;  // a collider's shapes while its fixtures are made
    std::vector<PointEffector2D*> pointEffectors_;
    std::unordered_set<b2Contact*> passing_;  // one-way contacts being passed through
    ContactTracker tracker_;
    uint32_t attachEpoch_ = 1;
    uint32_t filterEpoch_ = 1;
    uint32_t lastId_ = 0;
    uint64_t stamp_ = NextStamp();
    bool compositesDirty_ = false;
    bool memoActive_ = false;
    const Object* memoParent_ = nullptr;
    Rigidbody2D* memoBody_ = nullptr;
    Rigidbody2D* memoCompositeBody_ = nullptr;
    CompositeCollider2D* memoComposite_ = nullptr;
};

}  // namespace eng
