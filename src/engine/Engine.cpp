/*
 * Turns a frame duration into clock advances, Start calls, physics steps, pointer events, updates,
 * routines and drawing, then carries out queued destruction and a queued scene change. objects_
 * owns the objects, while registry_ lists their components as raw pointers whose slots go null on
 * retirement. Destroy and LoadScene only queue their work, so that callbacks don't lose objects
 * under them in the middle of a pass. Routines likewise end by losing their owner and are freed
 * later, in TickRoutines. Callbacks may add components while a pass runs, so the registry is
 * walked by index.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/Log.h"

namespace eng {
namespace {
// Set by the newest constructor or by MakeCurrent. Destroying the current engine leaves this null
// even if an older engine still exists, which is why MakeCurrent is needed afterwards.
Engine* gCurrent = nullptr;

// A module may be created while modules run (a contact callback asking for one), which rebuilds
// the list; walking it by index with the size read each time stays valid and allocates nothing.
struct ModuleRange {
    explicit ModuleRange(const std::vector<EngineModule*>& modules) : v(modules) {}
    const std::vector<EngineModule*>& v;
    struct It {
        const std::vector<EngineModule*>* v;
        size_t i;
        EngineModule* operator*() const { return (*v)[i]; }
        It& operator++() {
            ++i;
            return *this;
        }
        // The argument is ignored: the end is the list's size at this moment, so what end()
        // returns is only a placeholder for the range-for syntax.
        bool operator!=(const It&) const { return i < v->size(); }
    };
    It begin() const { return {&v, 0}; }
    It end() const { return {&v, 0}; }
};
}  // namespace

Engine::Engine() {
    gCurrent = this;
}

Engine::~Engine() {
    // Objects go while the routines and modules still exist, because retiring a component stops
    // its routines and notifies each module. Only then are the remaining routine frames freed and
    // the modules released.
    DestroyAllImmediate();
    for (auto& e : routines_)
        if (e.handle) e.handle.destroy();
    routines_.clear();
    moduleOrder_.clear();
    modules_.clear();
    if (gCurrent == this) gCurrent = nullptr;
}

void Engine::DestroyAllImmediate() {
    // The scene goes first and the objects that survive loads last, as at any scene change, so a
    // scene hub saving on its way out still finds the application hub.
    std::vector<Object*> scene;
    for (Object* r : Roots())
        if (!r->persistent_) scene.push_back(r);
    DestroyNow(scene);
    DestroyNow(Roots());
}

Engine& Engine::Current() {
    assert(gCurrent && "no engine");
    return *gCurrent;
}
bool Engine::HasCurrent() {
    return gCurrent != nullptr;
}

void Engine::MakeCurrent() {
    gCurrent = this;
}

Object* Engine::CreateObject(std::string name, Object* parent) {
    auto o = std::make_unique<Object>(*this, std::move(name));
    Object* raw = o.get();
    // The size before the push is the slot the object is about to take. DestroyNow uses this index
    // to remove an object without searching.
    objectIndex_[raw] = objects_.size();
    objects_.push_back(std::move(o));
    if (parent) raw->SetParent(parent, false);
    return raw;
}

void Engine::Register(Component* c) {
    // The slot number lets RetireComponent blank the entry directly. It stays correct until
    // FlushDestroyed compacts the list and renumbers it.
    c->registryIndex_ = int(registry_.size());
    registry_.push_back(c);
    pendingStart_.push_back(c);
}

const ObjectTemplate* Engine::GetTemplate(const std::string& name) const {
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        LogErrorF("No object template named '{}'", name);
        return nullptr;
    }
    return &it->second;
}

// The result follows storage order, which stops being creation order once a destruction has moved
// the last object into a freed slot. The same goes for which of several matches FindObject and
// FindWithTag return.
std::vector<Object*> Engine::Roots() const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (!o->parent_) out.push_back(o.get());
    return out;
}

Object* Engine::FindObject(std::string_view name) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && o->name == name) return o.get();
    return nullptr;
}

Object* Engine::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && o->tag == tag) return o.get();
    return nullptr;
}

void Engine::Destroy(Object* o) {
    // The mark keeps an object asked for twice in the queue once.
    if (!o || o->markedForDestroy_) return;
    o->markedForDestroy_ = true;
    toDestroy_.push_back(o);
}

void Engine::Destroy(Component* c) {
    if (c && !c->destroyed_) componentsToDestroy_.push_back(c);
}

void Engine::DestroyImmediate(Object* o) {
    if (o) DestroyNow(o);
}

void Engine::DontDestroyOnLoad(Object* o) {
    // The walk starts at the root, so asking for a child keeps its whole tree. Scene changes look
    // only at the root's flag.
    Object* r = o->root();
    std::vector<Object*> stack{r};
    while (!stack.empty()) {
        Object* x = stack.back();
        stack.pop_back();
        x->persistent_ = true;
        for (Object* c : x->children_) stack.push_back(c);
    }
}

// ---- the frame -------------------------------------------------------------------------------

void Engine::Frame(float dt) {
    if (dt < 0) dt = 0;
    time.unscaledDeltaTime = dt;
    // The running totals are doubles and the public times are float copies, so rounding doesn't
    // pile up over a long run.
    realClock_ += dt;
    time.unscaledTime = float(realClock_);
    // The cap applies before the scale, and only to scaled time. With a cap of 0.1 and a scale of
    // 2, a frame of 0.5 s moves the scaled clock by 0.2 and the real clock by 0.5.
    float scaled = std::min(dt, time.maximumDeltaTime) * time.timeScale;
    time.deltaTime = scaled;
    scaledClock_ += scaled;
    time.time = float(scaledClock_);
    time.frameCount++;

    RunStarts();
    PhysicsSteps();
    BlendStepPoses();
    DispatchPointer();
    for (EngineModule* m : ModuleRange(moduleOrder_)) m->FrameUpdate(dt);

    // Physics and pointer callbacks may have created components since the first pass; starting
    // them here lets them take part in this frame's Update.
    RunStarts();
    // The count is fixed up front, so components added during the pass wait for the next one.
    // Slots aren't removed during a pass, only set to null, so the indices hold even when the
    // vector grows.
    size_t n = registry_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = registry_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->Update();
    }
    TickRoutines(false);
    n = registry_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = registry_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
    }
    for (EngineModule* m : ModuleRange(moduleOrder_)) m->Draw();

    input.EndFrame();
    FlushDestroyed();
    if (!pendingScene_.empty()) {
        // The name is moved out before loading, so a builder that calls LoadScene itself queues a
        // change for the end of the next frame.
        std::string s = std::move(pendingScene_);
        pendingScene_.clear();
        LoadSceneNow(s);
    }
}

void Engine::RunStarts() {
    // Start may create components; those join the list and start in this pass too.
    for (size_t i = 0; i < pendingStart_.size();) {
        Component* c = pendingStart_[i];
        if (c->destroyed_) {
            pendingStart_.erase(pendingStart_.begin() + long(i));
            continue;
        }
        if (c->isActiveAndEnabled()) {
            // Removed before Start is called, because Start may append to this list; i then
            // already names the next entry. Inactive components are stepped over and stay pending
            // until a later pass finds them active.
            pendingStart_.erase(pendingStart_.begin() + long(i));
            c->started_ = true;
            c->Start();
            continue;
        }
        ++i;
    }
}

void Engine::PhysicsSteps() {
    // Leaving here also protects the division by timeScale inside the loop; the check at the
    // loop's end does the same for the next round.
    if (time.timeScale <= 0) return;
    const double eps = 1e-6;
    // Steps run until the fixed clock would pass the scaled one. With a step of 0.02, a fixed
    // clock at 0 and a scaled clock at 0.05, steps run at 0.02 and 0.04, and 0.01 is left for
    // BlendStepPoses. The small tolerance keeps rounding from delaying a step that is exactly due.
    while (fixedClock_ + time.fixedDeltaTime <= scaledClock_ + eps) {
        fixedClock_ += time.fixedDeltaTime;
        time.fixedTime = float(fixedClock_);
        time.fixedUnscaledDeltaTime = time.fixedDeltaTime / time.timeScale;
        time.fixedUnscaledTime += time.fixedUnscaledDeltaTime;
        time.inFixedStep = true;
        // Counted before the callbacks, so a routine that begins waiting for a step inside
        // FixedUpdate isn't resumed by TickRoutines in this same step.
        time.fixedStepCount++;
        // Must come before any callback of the step, so that moves made by FixedUpdate or the
        // modules count as part of the step and are blended.
        BeginStepPoses();
        RunStarts();
        size_t n = registry_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = registry_[i];
            if (c && c->started_ && c->isActiveAndEnabled()) c->FixedUpdate();
        }
        for (EngineModule* m : ModuleRange(moduleOrder_)) m->Step(time.fixedDeltaTime);
        TickRoutines(true);
        EndStepPoses();
        time.inFixedStep = false;
        if (time.timeScale <= 0) break;  // a step callback froze time
    }
}

// ---- drawing between physics steps -----------------------------------------------------------

void Engine::BeginStepPoses() {
    for (Object* o : interpolated_) {
        Vec2 p(o->position());
        // Moved since the last step (or never stepped): drawn where it is now, not slid there.
        if (!o->hasStepPose_ || p != o->stepEnd_) o->poseTo_ = p;
        // The pose the last step ended on becomes the start of this one, which keeps the drawn
        // motion continuous.
        o->poseFrom_ = o->poseTo_;
        o->stepPoseGiven_ = false;
    }
}

void Engine::EndStepPoses() {
    for (Object* o : interpolated_) {
        // The true position is kept apart from the drawn target, since a given pose may differ
        // from it. BeginStepPoses compares against it to detect moves made outside a step, and
        // BlendStepPoses subtracts it.
        o->stepEnd_ = Vec2(o->position());
        o->poseTo_ = o->stepPoseGiven_ ? o->givenPose_ : o->stepEnd_;
        o->stepPoseGiven_ = false;
        o->hasStepPose_ = true;
    }
}

// The blend is relative to where the last step left each object, so a move made since (in this
// frame's updates) carries the drawing along with it.
void Engine::BlendStepPoses() {
    if (interpolated_.empty()) return;
    float step = time.fixedDeltaTime;
    // The share of a step that has passed since the last one: 0.01 left over from a step of 0.02
    // gives 0.5. An object that went from 1.0 to 1.2 then gets the offset -0.1 and is drawn at
    // 1.1, half a step behind.
    float t = step > 0 ? float((scaledClock_ - fixedClock_) / step) : 1.f;
    // The value can fall slightly below 0 through the tolerance in PhysicsSteps, and rise above 1
    // when a callback froze time with steps still due.
    t = std::clamp(t, 0.f, 1.f);
    for (Object* o : interpolated_)
        o->ownDrawOffset_ =
            o->hasStepPose_ ? o->poseFrom_ + (o->poseTo_ - o->poseFrom_) * t - o->stepEnd_ : Vec2{};
}

void Engine::DispatchPointer() {
    Vec2 px = input.pointerPosition();
    PointerData d{px, pressPos_, px - lastPointer_};
    // The size is read again each time because a handler may add components. A null object does
    // nothing, which is the case after a press on empty space.
    auto each = [&](Object* o, auto fn) {
        for (size_t i = 0; o && i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->isActiveAndEnabled()) fn(c);
        }
    };
    if (input.pointerWentDown()) {
        pressPos_ = px;
        d.pressPosition = px;
        // The pointer may have jumped here from where it was last seen, and that jump isn't a
        // drag.
        d.delta = {};
        pressed_ = nullptr;
        uiPress_ = false;
        // Modules are asked first, and the first to take the press keeps it from the colliders.
        // uiPress_ then routes the drag and release the same way until the pointer is up.
        for (EngineModule* m : ModuleRange(moduleOrder_))
            if (m->PointerDown(d)) {
                uiPress_ = true;
                break;
            }
        if (!uiPress_) {
            Vec2 w = screenToWorld(px);
            for (EngineModule* m : ModuleRange(moduleOrder_))
                if (Object* o = m->PickAt(w)) {
                    pressed_ = o;
                    break;
                }
            each(pressed_, [&](Component* c) { c->OnPointerDown(d); });
        }
    } else if (input.pointerHeld()) {
        if (uiPress_) {
            // Each module hears the drag and release of a taken press, not only the one that took
            // it.
            for (EngineModule* m : ModuleRange(moduleOrder_)) m->PointerDrag(d);
        } else {
            each(pressed_, [&](Component* c) { c->OnPointerDrag(d); });
        }
    }
    // Tested separately from the press, so a press and release reported in one frame deliver both
    // callbacks. The release goes to the object that was pressed, wherever the pointer is by then.
    if (input.pointerWentUp()) {
        if (uiPress_) {
            for (EngineModule* m : ModuleRange(moduleOrder_)) m->PointerUp(d);
        } else {
            each(pressed_, [&](Component* c) { c->OnPointerUp(d); });
        }
        pressed_ = nullptr;
        uiPress_ = false;
    }
    lastPointer_ = px;
}

// ---- destruction -----------------------------------------------------------------------------

void Engine::FlushDestroyed() {
    // OnDisable and OnDestroy may queue further destruction, so this repeats until both lists stay
    // empty. Each batch is moved out first so that new requests don't disturb the loop over it.
    while (!componentsToDestroy_.empty() || !toDestroy_.empty()) {
        auto comps = std::move(componentsToDestroy_);
        componentsToDestroy_.clear();
        for (Component* c : comps) DestroyComponentNow(c);
        auto objs = std::move(toDestroy_);
        toDestroy_.clear();
        // An object may already have gone with an ancestor earlier in the batch. Its address is
        // only looked up as a key before that is known, not read through.
        for (Object* o : objs)
            if (objectIndex_.count(o)) DestroyNow(o);
    }
    // Compacting moves entries, so it happens here, outside the passes that walk the registry by
    // index. 100 holes in 150 slots trigger it, 100 in 300 don't.
    if (registryHoles_ > 64 && registryHoles_ * 2 > registry_.size()) {
        std::erase(registry_, nullptr);
        for (size_t i = 0; i < registry_.size(); ++i) registry_[i]->registryIndex_ = int(i);
        registryHoles_ = 0;
    }
}

// Ends a component's life (callbacks, routines, module hooks) without freeing it yet.
void Engine::RetireComponent(Component* c) {
    if (c->destroyed_) return;
    // OnDisable is sent only to balance an earlier OnEnable, and OnDestroy only to a component
    // that was awoken.
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    StopRoutinesOf(c);
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
    // Modules are told after the component's own callbacks but before its memory goes, so they can
    // still use the pointer to drop what they hold.
    for (EngineModule* m : ModuleRange(moduleOrder_)) m->ComponentDestroyed(c);
    if (c->registryIndex_ >= 0 && size_t(c->registryIndex_) < registry_.size() &&
        registry_[c->registryIndex_] == c) {
        registry_[c->registryIndex_] = nullptr;
        registryHoles_++;
    }
    // A component destroyed before its Start would otherwise leave a dangling pointer for
    // RunStarts.
    std::erase(pendingStart_, c);
}

void Engine::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    RetireComponent(c);
    Object& o = *c->object;
    auto& v = o.components_;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == c) {
            v.erase(v.begin() + std::ptrdiff_t(i));
            // componentKeys_ runs parallel to components_, so both lose the same index.
            o.componentKeys_.erase(o.componentKeys_.begin() + std::ptrdiff_t(i));
            break;
        }
}

void Engine::DestroyNow(Object* o) {
    DestroyNow(std::vector<Object*>{o});
}

// Two passes over the whole forest: every OnDestroy runs while every component of it still
// exists (a hub may unhook from a sibling, a child or another object of the scene), then the
// memory goes.
void Engine::DestroyNow(const std::vector<Object*>& roots) {
    // Read backwards, this lists the first root's subtree first, each children before parents.
    std::vector<Object*> doomed;
    for (auto r = roots.rbegin(); r != roots.rend(); ++r) {
        // For a root A with children B and C the stack yields A, C, B, which read backwards is B,
        // C, A.
        std::vector<Object*> stack{*r};
        while (!stack.empty()) {
            Object* x = stack.back();
            stack.pop_back();
            doomed.push_back(x);
            for (Object* k : x->children_) stack.push_back(k);
        }
    }
    // Roots in order, children before parents, later components before earlier ones.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        for (size_t i = (*it)->components_.size(); i-- > 0;)
            if (i < (*it)->components_.size()) RetireComponent((*it)->components_[i].get());
    // Only the roots can have a parent that survives, so only they need unhooking from a child
    // list.
    for (Object* o : roots) {
        if (o->parent_) std::erase(o->parent_->children_, o);
        o->parent_ = nullptr;
    }
    // Clears the engine's own references and tells the modules while all the doomed objects are
    // still allocated.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        Object* x = *it;
        if (pressed_ == x) pressed_ = nullptr;
        if (x->interpolated_) std::erase(interpolated_, x);
        for (EngineModule* m : ModuleRange(moduleOrder_)) m->ObjectDestroyed(x);
        std::erase(toDestroy_, x);
    }
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        auto found = objectIndex_.find(*it);
        if (found == objectIndex_.end()) continue;
        // The last object fills the gap, so removal doesn't shift the rest. Removing slot 1 of 5
        // moves the object in slot 4 to slot 1 and updates its index. The removed object stays
        // alive in gone until the end of the round, when the containers agree again.
        size_t idx = found->second, last = objects_.size() - 1;
        std::unique_ptr<Object> gone = std::move(objects_[idx]);
        if (idx != last) {
            objects_[idx] = std::move(objects_[last]);
            objectIndex_[objects_[idx].get()] = idx;
        }
        objects_.pop_back();
        objectIndex_.erase(found);
        // Children are freed before their parent; a parent's child list is dropped unread.
        gone->children_.clear();
    }
}

// ---- scenes ----------------------------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, std::function<void(Engine&)> builder) {
    scenes_[name] = std::move(builder);
}

// The last valid request in a frame wins; an unknown name is logged and leaves an earlier request
// in place.
void Engine::LoadScene(const std::string& name) {
    if (!scenes_.count(name)) {
        LogErrorF("Scene '{}' couldn't be loaded: it is not registered", name);
        return;
    }
    pendingScene_ = name;
}

void Engine::UnloadScene() {
    std::vector<Object*> scene;
    for (Object* r : Roots())
        if (!r->persistent_) scene.push_back(r);
    DestroyNow(scene);
    toDestroy_.clear();
}

void Engine::LoadSceneNow(const std::string& name) {
    // Looked up before unloading, so an unknown name leaves the running scene as it is.
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        LogErrorF("Scene '{}' couldn't be loaded: it is not registered", name);
        return;
    }
    UnloadScene();
    // Set before the builder runs, so code called during the build already reads the new name.
    // sceneLoaded follows once the objects exist, but their Start waits for the next RunStarts.
    activeScene_ = name;
    it->second(*this);
    sceneLoaded.Invoke(activeScene_);
}

// ---- application -----------------------------------------------------------------------------

void Engine::SetFocus(bool focused) {
    size_t n = registry_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = registry_[i]; c && c->isActiveAndEnabled())
            c->OnApplicationFocus(focused);
}

void Engine::Quit() {
    if (quitRequested_) return;
    // Set before the callbacks, so a handler that calls Quit again returns at once.
    quitRequested_ = true;
    size_t n = registry_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = registry_[i]; c && c->isActiveAndEnabled()) c->OnApplicationQuit();
}

void Engine::RebuildModuleOrder() {
    moduleOrder_.clear();
    for (auto& [k, m] : modules_) moduleOrder_.push_back(m.get());
    // modules_ is unordered, so modules with equal Order() have no dependable sequence between
    // them; those that need one must return different values.
    std::stable_sort(moduleOrder_.begin(), moduleOrder_.end(),
                     [](EngineModule* a, EngineModule* b) { return a->Order() < b->Order(); });
}

// ---- routines --------------------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component* owner, Routine r) {
    if (!r.handle) return {};
    if (!owner || !owner->object->activeInHierarchy()) {
        LogErrorF("Routine couldn't be started because '{}' is inactive",
                  owner ? owner->object->name : "?");
        return {};
    }
    // Ids count upwards, so the handle of a finished routine doesn't match a newer one.
    unsigned long id = nextRoutineId_++;
    Routine::Handle h = r.Release();
    // Listed before its first run, so that the routine can be stopped from within that run. It
    // runs at once, up to its first wait, inside this call.
    routines_.push_back({id, owner, h});
    size_t idx = routines_.size() - 1;
    h.resume();
    // The entry may have moved (the routine started others) or been stopped while running.
    for (size_t i = idx; i < routines_.size(); ++i)
        if (routines_[i].id == id) {
            if (h.done() && routines_[i].owner) routines_[i].owner = nullptr;
            break;
        }
    return {id};
}

// A null owner marks a routine as ended. The frame isn't destroyed here because the call may come
// from the very routine being stopped.
void Engine::StopRoutine(RoutineHandle h) {
    for (auto& e : routines_)
        if (e.id == h.id) e.owner = nullptr;
}

void Engine::StopRoutinesOf(Component* owner) {
    for (auto& e : routines_)
        if (e.owner == owner) e.owner = nullptr;
}

void Engine::StopRoutinesOfObject(Object* o) {
    for (auto& e : routines_)
        if (e.owner && e.owner->object->IsChildOf(o)) e.owner = nullptr;
}

size_t Engine::RoutineCount() const {
    size_t n = 0;
    for (auto& e : routines_) n += e.owner != nullptr;
    return n;
}

bool Engine::AdvanceRoutine(Routine::Handle h, bool stepPhase) {
    auto& p = h.promise();
    // While a routine waits on a child, only the innermost one is tested. When the child finishes,
    // its frame is freed and the parent goes on in the same tick.
    if (p.child) {
        if (!AdvanceRoutine(p.child, stepPhase)) return false;
        p.child.destroy();
        p.child = {};
        h.resume();
        return h.done();
    }
    using K = RoutineWait::Kind;
    bool ready = false;
    switch (p.wait.kind) {
        case K::None:
            ready = !stepPhase;
            break;
        case K::Frame:
            // A routine that began waiting in frame 10 has mark 10, so it resumes in frame 11 at
            // the earliest, even if TickRoutines still runs in frame 10.
            ready = !stepPhase && time.frameCount > p.wait.mark;
            break;
        case K::Step:
            ready = stepPhase && time.fixedStepCount > p.wait.mark;
            break;
        case K::ScaledUntil:
            ready = !stepPhase && scaledClock_ + 1e-7 >= p.wait.until;
            break;
        case K::RealUntil:
            ready = !stepPhase && realClock_ + 1e-7 >= p.wait.until;
            break;
        case K::Predicate:
            ready = !stepPhase && (!p.wait.predicate || p.wait.predicate());
            break;
    }
    if (!ready) return false;
    // Cleared before resuming, because the routine stores its next wait during resume and clearing
    // afterwards would wipe it.
    p.wait = {};
    h.resume();
    return h.done();
}

void Engine::TickRoutines(bool stepPhase) {
    // Routines started during this pass have already run to their first wait and are looked at
    // from the next tick on.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!routines_[i].owner) continue;
        unsigned long id = routines_[i].id;
        bool done = AdvanceRoutine(routines_[i].handle, stepPhase);
        if (done)
            for (auto& e : routines_)
                if (e.id == id) e.owner = nullptr;
    }
    // Handles are only freed here, outside any running routine.
    for (auto it = routines_.begin(); it != routines_.end();) {
        // Covers both routines that finished and those stopped since the last tick.
        if (!it->owner) {
            it->handle.destroy();
            it = routines_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace detail {
// Turns a relative wait into an absolute one at the moment of suspension: WaitSeconds(2) at scaled
// clock 10 stores 12. It reads the current engine's clocks, so the engine that ticks the routine
// must be the current one.
void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    Engine& e = Engine::Current();
    RoutineWait w = wait;
    if (w.kind == RoutineWait::Kind::Frame) w.mark = e.time.frameCount;
    if (w.kind == RoutineWait::Kind::Step) w.mark = e.time.fixedStepCount;
    if (w.kind == RoutineWait::Kind::ScaledUntil) w.until += e.scaledClock();
    if (w.kind == RoutineWait::Kind::RealUntil) w.until += e.realClock();
    h.promise().wait = std::move(w);
}
}  // namespace detail

detail::WaitAwaiter WaitSeconds(float s) {
    // Holds the plain duration until await_suspend adds the clock. A wait of 0 begun in Update can
    // end in the same frame's TickRoutines, unlike NextFrame.
    return {{RoutineWait::Kind::ScaledUntil, s, 0, {}}};
}
detail::WaitAwaiter WaitRealSeconds(float s) {
    // Measured on the real clock, so it also runs out while timeScale is 0.
    return {{RoutineWait::Kind::RealUntil, s, 0, {}}};
}
detail::WaitAwaiter NextFrame() {
    return {{RoutineWait::Kind::Frame, 0, 0, {}}};
}
detail::WaitAwaiter NextStep() {
    return {{RoutineWait::Kind::Step, 0, 0, {}}};
}
detail::WaitAwaiter WaitUntil(std::function<bool()> p) {
    // The predicate is first tested at the next frame-phase tick, not at the moment of waiting; an
    // empty one counts as true.
    return {{RoutineWait::Kind::Predicate, 0, 0, std::move(p)}};
}

}  // namespace eng
