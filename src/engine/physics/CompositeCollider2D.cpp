#include "engine/physics/CompositeCollider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace eng {
namespace {

// A sharp four-cornered polygon whose edges run along the axes, as its bounding rectangle.
bool AsRect(const b2PolygonShape& p, OutlineRect& r) {
    if (p.m_count != 4) return false;
    for (int i = 0; i < 4; ++i) {
        b2Vec2 n = p.m_normals[i];
        if (std::fabs(n.x) > 1e-5f && std::fabs(n.y) > 1e-5f) return false;
    }
    r = {b2_maxFloat, b2_maxFloat, -b2_maxFloat, -b2_maxFloat};
    for (int i = 0; i < 4; ++i) {
        r.xMin = std::min(r.xMin, p.m_vertices[i].x);
        r.yMin = std::min(r.yMin, p.m_vertices[i].y);
        r.xMax = std::max(r.xMax, p.m_vertices[i].x);
        r.yMax = std::max(r.yMax, p.m_vertices[i].y);
    }
    if (IsRounded(p)) {
        r.xMin -= p.m_radius, r.yMin -= p.m_radius, r.xMax += p.m_radius, r.yMax += p.m_radius;
    }
    return true;
}

}  // namespace

void CompositeCollider2D::Awake() {
    if (!object->GetComponent<Rigidbody2D>()) {
        LogErrorF(
            "CompositeCollider2D on '{}' needs a Rigidbody2D on its object; a static one "
            "was added",
            object->name);
        object->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
    }
    Collider::Awake();
}

void CompositeCollider2D::OnEnable() {
    Collider::OnEnable();
    physics()->AttachmentsChanged();  // merged colliders look for their composite again
}

void CompositeCollider2D::OnDisable() {
    auto sources = sources_;
    for (Collider* c : sources) {
        c->composite_ = nullptr;
        c->resolved_ = c->built_ = false;
        if (c->rb_) std::erase(c->rb_->colliders_, c);
        c->rb_ = nullptr;
        physics()->MarkPending(c);
    }
    sources_.clear();
    physics()->AttachmentsChanged();
    Collider::OnDisable();
}

void CompositeCollider2D::AddSource(Collider* c) {
    sources_.push_back(c);
    MarkDirty();
}

void CompositeCollider2D::RemoveSource(Collider* c) {
    std::erase(sources_, c);
    MarkDirty();
}

void CompositeCollider2D::MarkDirty() {
    version_++;
    if (physics()) physics()->compositesDirty_ = true;
}

void CompositeCollider2D::GenerateGeometry() {
    if (!isActiveAndEnabled()) return;
    Physics2D& ph = *physics();
    const uint64_t start = builds_;
    // Only what the outline is made of is brought up to date; other colliders switched on since
    // the last step get their shapes at the next step or query, as they would without this call.
    const uint64_t flush = ph.FlushPending(this);
    if (Rigidbody2D* rb = attachedRigidbody(); rb && rb->body()) rb->Sync();
    // Colliders that flush just synced are as they are now; the others may have moved.
    for (Collider* c : sources_)
        if (c->flushedIn_ != flush) c->Sync();
    Sync();
    // Built on the way from the colliders as they are now: building again would make the same
    // shape at the cost of a whole rebuild.
    if (builds_ != start) return;
    MarkDirty();
    Sync();
}

void CompositeCollider2D::CreateFixtures(b2Body* b) {
    ++builds_;
    physics()->Changed();  // its inside changes with it
    std::vector<OutlineRect>& rects = rects_;
    rects.clear();
    kept_.Clear();
    Vec2 shift = bodyAffine()(offset);
    b2Vec2 s(shift.x, shift.y);
    for (Collider* c : sources_) {
        if (!c->built_ || !c->isActiveAndEnabled()) continue;
        if (OutlineRect r; c->AsMergeRect(c->applied_, r)) {
            rects.push_back({r.xMin + s.x, r.yMin + s.y, r.xMax + s.x, r.yMax + s.y});
            continue;
        }
        ShapeList& shapes = scratch_;
        shapes.Clear();
        c->BuildShapes(c->applied_, shapes);
        for (auto& p : shapes.polygons) {
            OutlineRect r;
            if (AsRect(p, r)) {
                rects.push_back({r.xMin + s.x, r.yMin + s.y, r.xMax + s.x, r.yMax + s.y});
                continue;
            }
            for (int i = 0; i < p.m_count; ++i) p.m_vertices[i] += s;
            p.m_centroid += s;
            kept_.polygons.push_back(p);
        }
        for (auto& ci : shapes.circles) {
            ci.m_p += s;
            kept_.circles.push_back(ci);
        }
    }
    builder_.Build(rects, b2_linearSlop, outline_);
    for (const auto& loop : outline_.loops) {
        std::vector<b2Vec2>& v = vertices_;
        v.clear();
        for (Vec2 p : loop) v.emplace_back(p.x, p.y);
        b2ChainShape chain;
        chain.CreateLoop(v.data(), int32(v.size()));
        AddFixture(b, chain);
    }
    insideBox_ = {0, 0, -1, -1};
    if (!outline_.interior.empty()) {
        insideBox_ = outline_.interior.front();
        for (const auto& r : outline_.interior) {
            insideBox_.xMin = std::min(insideBox_.xMin, r.xMin);
            insideBox_.yMin = std::min(insideBox_.yMin, r.yMin);
            insideBox_.xMax = std::max(insideBox_.xMax, r.xMax);
            insideBox_.yMax = std::max(insideBox_.yMax, r.yMax);
        }
    }
    for (const auto& p : kept_.polygons) AddFixture(b, p);
    for (const auto& c : kept_.circles) AddFixture(b, c);
}

namespace {
b2PolygonShape RectShape(const OutlineRect& r) {
    b2PolygonShape box;
    box.SetAsBox((r.xMax - r.xMin) * 0.5f, (r.yMax - r.yMin) * 0.5f,
                 b2Vec2((r.xMin + r.xMax) * 0.5f, (r.yMin + r.yMax) * 0.5f), 0);
    return box;
}
bool Holds(const OutlineRect& r, b2Vec2 p) {
    return p.x >= r.xMin && p.x <= r.xMax && p.y >= r.yMin && p.y <= r.yMax;
}
}  // namespace

uint32_t CompositeCollider2D::builtLayerBit() const {
    return 1u << (appliedLayer_ >= 0 && appliedLayer_ < 32 ? appliedLayer_ : 0);
}

bool CompositeCollider2D::InsideContains(b2Vec2 world) const {
    const b2Body* b = body();
    if (!b || outline_.interior.empty()) return false;
    const b2Vec2 p = b2MulT(b->GetTransform(), world);
    if (!Holds(insideBox_, p)) return false;
    for (const auto& r : outline_.interior)
        if (Holds(r, p)) return true;
    return false;
}

bool CompositeCollider2D::InsideOverlaps(const b2Shape& shape, const b2Transform& xf) const {
    const b2Body* b = body();
    if (!b || outline_.interior.empty()) return false;
    const b2Transform& bx = b->GetTransform();
    // The shape's box in the body's frame: the corners of its world box carried over.
    b2AABB w;
    shape.ComputeAABB(&w, xf, 0);
    OutlineRect q{b2_maxFloat, b2_maxFloat, -b2_maxFloat, -b2_maxFloat};
    for (b2Vec2 c : {w.lowerBound, w.upperBound, b2Vec2(w.lowerBound.x, w.upperBound.y),
                     b2Vec2(w.upperBound.x, w.lowerBound.y)}) {
        b2Vec2 l = b2MulT(bx, c);
        q = {std::min(q.xMin, l.x), std::min(q.yMin, l.y), std::max(q.xMax, l.x),
             std::max(q.yMax, l.y)};
    }
    auto apart = [](const OutlineRect& a, const OutlineRect& r) {
        return a.xMax < r.xMin || r.xMax < a.xMin || a.yMax < r.yMin || r.yMax < a.yMin;
    };
    if (apart(q, insideBox_)) return false;
    for (const auto& r : outline_.interior) {
        if (apart(q, r)) continue;
        b2PolygonShape box = RectShape(r);
        if (ShapesOverlap(shape, 0, xf, box, 0, bx)) return true;
    }
    return false;
}

void CompositeCollider2D::QueryShapes(ShapeList& out, b2Transform& xf) const {
    for (const auto& r : outline_.interior) out.polygons.push_back(RectShape(r));
    for (const auto& p : kept_.polygons) out.polygons.push_back(p);
    for (const auto& c : kept_.circles) out.circles.push_back(c);
    if (b2Body* b = body())
        xf = b->GetTransform();
    else
        xf.SetIdentity();
}

}  // namespace eng
