// The base of all 2-D colliders. A collider attaches to the nearest rigid body on its object
// or above it; without one it gets a static body of its own. Shapes are kept in the body's
// frame and rebuilt only when the collider's settings or its place under the body change.
// Settings are plain fields: changes are picked up at the next physics step (or at
// Physics2D::SyncTransforms).
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/physics/Affine2.h"
#include "engine/physics/Outline.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/ShapeGeometry.h"

class b2Body;
class b2Fixture;

namespace eng {

class CompositeCollider2D;
class Physics2D;
class Rigidbody2D;

class Collider : public Component {
  public:
    ~Collider() override;

    bool isTrigger = false;
    Vec2 offset;
    PhysicsMaterial2D material;
    bool usedByComposite = false;  // merged into the composite collider of its rigid body
    bool usedByEffector = false;   // the area of an effector on the same object

    Rigidbody2D* attachedRigidbody() const;
    // The composite this collider is merged into, if any.
    CompositeCollider2D* composite() const { return composite_; }

    bool OverlapPoint(Vec2 world) const;
    Rect2 bounds() const;
    // The point of this collider nearest to `world` (`world` itself when inside).
    Vec2 ClosestPoint(Vec2 world) const;
    ColliderDistance2D Distance(const Collider& other) const;

    // Shapes of the collider in its body's frame, as last built (none while merged).
    const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }
    uint32_t id() const { return id_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  protected:
    // The shapes of this collider mapped by `m` (object-local to the target frame; `offset`
    // not yet applied). Too-small shapes are skipped with a warning.
    virtual void BuildShapes(const Affine2& m, ShapeList& out) const = 0;
    // Mixes the subclass's shape settings into a change key.
    virtual uint64_t ShapeKey() const = 0;
    // Where this collider's shapes are for queries: the list and the frame it is in.
    virtual void QueryShapes(ShapeList& out, b2Transform& xf) const;
    virtual void CreateFixtures(b2Body* body);
    virtual bool IsComposite() const { return false; }
    // The collider's one shape as an axis-aligned rectangle in the frame `m` maps into, for
    // merging without building polygons; false when it is not one (the shapes are built then).
    virtual bool AsMergeRect(const Affine2& m, OutlineRect& r) const { return false; }

    void AddFixture(b2Body* body, const b2Shape& shape);
    void WarnOnce(const char* what) const;
    Physics2D* physics() const { return physics_; }
    const Affine2& bodyAffine() const { return applied_; }
    b2Body* body() const;

    static uint64_t Mix(uint64_t h, uint64_t v) {
        return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
    }
    static uint64_t Mix(uint64_t h, float v) {
        return Mix(h, uint64_t(std::bit_cast<uint32_t>(v)));
    }

  private:
    friend class Physics2D;
    friend class CompositeCollider2D;
    friend class ContactTracker;
    friend class Rigidbody2D;

    uint64_t Key() const;
    void Sync();
    void Resolve();
    void Rebuild();
    void DestroyFixtures();
    void Teardown();  // everything this collider put into the world
    void Refilter();
    void TakeLayer();

    Physics2D* physics_ = nullptr;
    uint32_t id_ = 0;
    Rigidbody2D* rb_ = nullptr;
    b2Body* ownBody_ = nullptr;  // the static body of a collider without a rigid body
    Vec2 ownPos_;
    float ownRot_ = 0;
    CompositeCollider2D* composite_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    Affine2 applied_;
    uint64_t appliedKey_ = 0;
    uint64_t chainHash_ = 0;
    uint32_t attachEpoch_ = 0;
    uint32_t filterEpoch_ = 0;
    uint64_t flushedIn_ = 0;  // the flush of pending colliders that last synced it
    int appliedLayer_ = -1;
    bool resolved_ = false;
    bool built_ = false;
    bool listed_ = false;
    bool pending_ = false;
    mutable bool warned_ = false;
    int listIndex_ = -1;
};

}  // namespace eng
