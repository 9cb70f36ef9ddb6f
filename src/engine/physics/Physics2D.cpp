/*
 * Keeps the Box2D world in step with the engine's bodies and colliders and runs the simulation.
 * Colliders marked as changed wait in a pending list, which a flush works through; a step instead
 * syncs bodies, then colliders, then composites, before it moves the world and updates the contact
 * tracker. Layer masks decide which fixtures may touch, and the contact listener switches off
 * contacts that a one-way platform lets through. Changes to the world or the lists take a fresh
 * stamp, which tells callers that what they read is out of date.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <atomic>

#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CompositeCollider2D.h"
#include "engine/physics/PlatformEffector2D.h"
#include "engine/physics/PointEffector2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace eng {

Physics2D::Physics2D(Engine& e) : EngineModule(e), world_(b2Vec2(0, -9.81f)) {
    layerMasks_.fill(0xffffffffu);
    listener_.physics = this;
    filter_.physics = this;
    world_.SetContactListener(&listener_);
    world_.SetContactFilter(&filter_);
}

Physics2D::~Physics2D() = default;

// The counter is static, so all worlds draw from one sequence and a stamp can't match one taken by
// another world. It is atomic, so worlds on different threads still get distinct numbers.
uint64_t Physics2D::NextStamp() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

Vec2 Physics2D::gravity() const {
    b2Vec2 g = world_.GetGravity();
    return {g.x, g.y};
}

void Physics2D::SetGravity(Vec2 g) {
    world_.SetGravity(b2Vec2(g.x, g.y));
}

// ---- layers ----------------------------------------------------------------------------------

namespace {
bool ValidLayer(int l) {
    return l >= 0 && l < 32;
}
}  // namespace

// Both layers' masks are written so the table stays symmetric: FixturesCollide reads just the
// first fixture's row. Ignoring layers 3 and 5 clears bit 5 of mask 3 and bit 3 of mask 5.
void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        LogErrorF("IgnoreLayerCollision: layers must be 0..31, got {} and {}", a, b);
        return;
    }
    if (ignore) {
        layerMasks_[a] &= ~(1u << b);
        layerMasks_[b] &= ~(1u << a);
    } else {
        layerMasks_[a] |= 1u << b;
        layerMasks_[b] |= 1u << a;
    }
    filterEpoch_++;  // every fixture is refiltered at the next sync
    Changed();
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) const {
    return ValidLayer(a) && ValidLayer(b) && !(layerMasks_[a] & (1u << b));
}

uint32_t Physics2D::GetLayerCollisionMask(int layer) const {
    return ValidLayer(layer) ? layerMasks_[layer] : 0;
}

bool Physics2D::FixturesCollide(const b2Fixture& a, const b2Fixture& b) const {
    Collider* ca = FixtureCollider(a);
    Collider* cb = FixtureCollider(b);
    if (!ca || !cb) return true;
    // A layer outside 0..31 can't index the masks, so it counts as layer 0.
    int la = ValidLayer(ca->appliedLayer_) ? ca->appliedLayer_ : 0;
    return (layerMasks_[la] & FixtureLayerBit(b)) != 0;
}

bool Physics2D::Filter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    return physics->FixturesCollide(*a, *b);
}

// ---- bookkeeping -----------------------------------------------------------------------------

void Physics2D::ListCollider(Collider* c) {
    if (c->listed_) return;
    auto& list = c->IsComposite() ? composites_ : colliders_;
    c->listIndex_ = int(list.size());
    list.push_back(c);
    c->listed_ = true;
    Changed();
}

void Physics2D::UnlistCollider(Collider* c) {
    if (c->pending_) {
        std::erase(pending_, c);
        c->pending_ = false;
    }
    if (!c->listed_) return;
    auto& list = c->IsComposite() ? composites_ : colliders_;
    // Removal moves the last entry into the gap, which takes constant time but changes the list's
    // order. When c is itself the last entry the two writes change nothing, and its index becomes
    // -1 only afterwards.
    Collider* last = list.back();
    list[size_t(c->listIndex_)] = last;
    last->listIndex_ = c->listIndex_;
    list.pop_back();
    c->listed_ = false;
    c->listIndex_ = -1;
    Changed();
}

void Physics2D::MarkPending(Collider* c) {
    if (c->pending_ || !c->listed_) return;
    c->pending_ = true;
    pending_.push_back(c);
}

void Physics2D::ListBody(Rigidbody2D* rb) {
    rb->listIndex_ = int(bodies_.size());
    bodies_.push_back(rb);
    AttachmentsChanged();
}

void Physics2D::UnlistBody(Rigidbody2D* rb) {
    if (rb->listIndex_ < 0) return;
    Rigidbody2D* last = bodies_.back();
    bodies_[size_t(rb->listIndex_)] = last;
    last->listIndex_ = rb->listIndex_;
    bodies_.pop_back();
    rb->listIndex_ = -1;
    AttachmentsChanged();
}

void Physics2D::ComponentDestroyed(Component* c) {
    if (auto* col = dynamic_cast<Collider*>(c)) {
        UnlistCollider(col);
        if (col->physics_) col->Teardown();
        tracker_.Forget(col);
    } else if (auto* rb = dynamic_cast<Rigidbody2D*>(c)) {
        UnlistBody(rb);
        rb->DestroyBody();
    } else if (auto* pe = dynamic_cast<PointEffector2D*>(c)) {
        std::erase(pointEffectors_, pe);
    }
}

// ---- stepping --------------------------------------------------------------------------------

uint64_t Physics2D::FlushPending(const CompositeCollider2D* only) {
    const uint64_t flush = ++flushes_;
    Changed();
    // New colliders may sit under bodies that moved since the last step. Swapped, not moved
    // out, so neither list gives up the room it has grown.
    flushing_.swap(pending_);
    memoActive_ = true;
    memoParent_ = nullptr;
    memoCompositeBody_ = nullptr;
    Rigidbody2D* synced = nullptr;  // nothing moves bodies between the colliders' syncs
    for (Collider* c : flushing_) {
        Rigidbody2D* rb = BodyAbove(c->object);
        // With `only` set, a collider goes on if it already belongs to that composite or would
        // join it, being marked usedByComposite under a body whose object holds that composite.
        if (only && c->composite_ != only &&
            !(c->usedByComposite && rb && rb->body_ && CompositeOn(rb) == only)) {
            pending_.push_back(c);  // not part of that outline: it waits, still pending
            continue;
        }
        // Cleared before the sync, so a collider marked again while it runs goes into pending_ for
        // the next flush instead of being lost.
        c->pending_ = false;
        if (rb && rb->body_ && rb != synced) {
            rb->Sync();
            synced = rb;
        }
        c->Sync();
        c->flushedIn_ = flush;
    }
    // The memo must not outlive the loop: parents, bodies and composites may change before the
    // next look-up.
    memoActive_ = false;
    flushing_.clear();
    if (compositesDirty_) {
        compositesDirty_ = false;
        for (size_t i = 0; i < composites_.size(); ++i) composites_[i]->Sync();
    }
    return flush;
}

Rigidbody2D* Physics2D::BodyAbove(const Object* o) {
    if (Rigidbody2D* own = o->GetComponent<Rigidbody2D>()) return own;
    const Object* p = o->parent();
    if (!p) return nullptr;
    // A null answer is remembered too. p is never null here, so the null memoParent_ set at the
    // start of a flush can't match.
    if (memoActive_ && p == memoParent_) return memoBody_;
    Rigidbody2D* rb = p->GetComponentInParent<Rigidbody2D>();
    if (memoActive_) memoParent_ = p, memoBody_ = rb;
    return rb;
}

CompositeCollider2D* Physics2D::CompositeOn(Rigidbody2D* rb) {
    if (memoActive_ && rb == memoCompositeBody_) return memoComposite_;
    CompositeCollider2D* c = rb->object->GetComponent<CompositeCollider2D>();
    if (memoActive_) memoCompositeBody_ = rb, memoComposite_ = c;
    return c;
}

void Physics2D::SyncTransforms() {
    Changed();
    for (Collider* c : pending_) c->pending_ = false;
    pending_.clear();
    for (Rigidbody2D* rb : bodies_)
        if (rb->body_) rb->Sync();
    // Merged colliders first: a change there marks their composite, which follows.
    for (size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->Sync();
    for (size_t i = 0; i < composites_.size(); ++i) composites_[i]->Sync();
    compositesDirty_ = false;
}

void Physics2D::Step(float dt) {
    if (dt <= 0) return;
    SyncTransforms();  // and the step moves bodies: a new stamp either way
    for (Rigidbody2D* rb : bodies_)
        if (rb->body_) rb->PrepareStep(dt);
    for (size_t i = 0; i < pointEffectors_.size(); ++i) pointEffectors_[i]->Apply(*this);
    world_.Step(dt, velocityIterations, positionIterations);
    Changed();
    for (Rigidbody2D* rb : bodies_)
        if (rb->body_) rb->FinishStep();
    tracker_.Update(*this);
    tracker_.Deliver();
}

// ---- one-way platforms -----------------------------------------------------------------------

void Physics2D::Listener::BeginContact(b2Contact* c) {
    // Whether to pass is decided once, when the two fixtures begin to touch, and remembered until
    // they part, so a body halfway through a platform isn't caught by it.
    if (PlatformEffector2D::ShouldPass(*c)) {
        physics->passing_.insert(c);
        c->SetEnabled(false);
    }
}

void Physics2D::Listener::EndContact(b2Contact* c) {
    // The pointer must go now: Box2D may free the contact and reuse its address for another pair.
    if (!physics->passing_.empty()) physics->passing_.erase(c);
}

void Physics2D::Listener::PreSolve(b2Contact* c, const b2Manifold*) {
    // Box2D enables a contact again at each update, so it has to be switched off before every
    // solve.
    if (!physics->passing_.empty() && physics->passing_.count(c)) c->SetEnabled(false);
}

}  // namespace eng
