// Merges the boxes of the colliders marked `usedByComposite` under its rigid body into
// outline loops: one shape with no edges where boxes meet, so rays and bodies slide along
// tile grids without catching on seams. Axis-aligned boxes are merged; other shapes marked
// for merging are kept as they are.
//
// The outline is rebuilt by GenerateGeometry(), and otherwise at the next step or query
// after one of the merged colliders changed. GenerateGeometry() brings only the merged
// colliders up to date; others switched on meanwhile wait for the next step or query.
//
// Only the outline goes into Box2D, as one-sided loops. The inside, kept as a few rectangles,
// answers point and overlap questions through InsideContains / InsideOverlaps, so a rebuild
// costs no broad-phase entries for it.
#pragma once

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Outline.h"

namespace eng {

class CompositeCollider2D final : public Collider {
  public:
    void GenerateGeometry();
    // The outline loops in the rigid body's frame, solid on the left of each.
    const std::vector<std::vector<Vec2>>& paths() const { return outline_.loops; }
    size_t sourceCount() const { return sources_.size(); }
    // The merged area as rectangles in the rigid body's frame, and whether it is all of the
    // shape (no source was kept unmerged).
    const std::vector<OutlineRect>& insideRects() const { return outline_.interior; }
    bool allMerged() const { return kept_.polygons.empty() && kept_.circles.empty(); }
    // Counts the builds of the fixtures: whatever was read of the shape is stale once it moves.
    uint64_t builds() const { return builds_; }
    // The Box2D body the merged shape is on, or null while there is none.
    const b2Body* shapeBody() const { return body(); }

    // Whether the merged area holds the world point (its edges included), or overlaps the
    // shape placed at `xf`. Both false before the first build.
    bool InsideContains(b2Vec2 world) const;
    bool InsideOverlaps(const b2Shape& shape, const b2Transform& xf) const;
    // The layer bit its shapes were built on.
    uint32_t builtLayerBit() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  protected:
    void BuildShapes(const Affine2& m, ShapeList& out) const override {}
    uint64_t ShapeKey() const override { return Mix(0xc0u, version_); }
    void QueryShapes(ShapeList& out, b2Transform& xf) const override;
    void CreateFixtures(b2Body* body) override;
    bool IsComposite() const override { return true; }

  private:
    friend class Collider;
    void AddSource(Collider* c);
    void RemoveSource(Collider* c);
    void MarkDirty();

    std::vector<Collider*> sources_;
    Outline outline_;
    ShapeList kept_;  // shapes that could not be merged, in the body's frame
    uint64_t version_ = 0;
    uint64_t builds_ = 0;                  // times the fixtures were made
    OutlineRect insideBox_{0, 0, -1, -1};  // around the inside, in the body's frame

    // Working memory of a rebuild, kept so that rebuilding allocates nothing.
    OutlineBuilder builder_;
    std::vector<OutlineRect> rects_;
    ShapeList scratch_;
    std::vector<b2Vec2> vertices_;
};

}  // namespace eng
