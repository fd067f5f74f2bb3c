// The engine: the lifecycle of objects and behaviours, the frame loop, scheduling by
// name, timed routines and scene loading.
//
// [SECTION] Routine runner
// [SECTION] Construction and systems
// [SECTION] Scenes and persistent objects
// [SECTION] Lifecycle
// [SECTION] Frame loop
// [SECTION] Scheduling
// [SECTION] Destroying

#include "core/engine.h"
#include "core/log.h"

#include <algorithm>
#include <mutex>

namespace kb {

// ---------------------------------------------------------------- [SECTION] Routine runner

struct RoutineSlot {
    std::uint64_t id = 0;
    // Reads empty once the behaviour is freed; runRoutines() then releases the slot.
    Handle<Behaviour> owner;
    Routine::Handle top{};
    // The coroutine that began the current wait. With nested routines this is the inner one, while
    // top stays the outermost frame that the slot owns.
    std::coroutine_handle<> resumePoint{};
    WaitKind wait = WaitKind::None;
    double until = 0;
    std::int64_t waitFrame = 0; // the frame in which the wait began; resumes only later
    std::function<bool()> predicate;
    // True while a step of this routine is on the call stack. Its frame must not be destroyed
    // then, so a stop only sets stopRequested and the release follows when the step returns.
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
    bool dead = false; // frame released; removed at the end of the routine phase
};

namespace {
// Set by resumeSlot() for the length of one step. This is how a wait inside a coroutine finds the
// slot and engine it belongs to without being passed either.
thread_local RoutineSlot* tCurrentSlot = nullptr;
thread_local Engine* tCurrentEngine = nullptr;
Engine* gCurrentEngine = nullptr;
} // namespace

namespace routine_detail {
RoutineSlot* current() {
    return tCurrentSlot;
}

// Records in the current slot what the suspended coroutine waits for. Nothing is resumed here:
// runRoutines() tests the condition in later frames and resumes h when it holds.
void setWait(std::coroutine_handle<> h, WaitKind kind, double seconds) {
    RoutineSlot* slot = tCurrentSlot;
    Engine* engine = tCurrentEngine;
    if (!slot || !engine) {
        Log::error("a routine waited outside the engine's routine runner; it will not resume");
        return;
    }
    const GameClock& c = engine->clock();
    slot->resumePoint = h;
    slot->wait = kind;
    slot->waitFrame = c.frameCount;
    // A deadline on the clock that matches the kind of wait. The other kinds do not read it, so
    // they get 0.
    slot->until = kind == WaitKind::Scaled     ? c.time + seconds
                  : kind == WaitKind::Unscaled ? c.unscaledTime + seconds
                                               : 0;
}

void setWaitUntil(std::coroutine_handle<> h, std::function<bool()> predicate) {
    setWait(h, WaitKind::Until, 0);
    if (tCurrentSlot) tCurrentSlot->predicate = std::move(predicate);
}
} // namespace routine_detail

// A nested routine that ends hands control straight to the routine awaiting it. The outermost one
// has no continuation: it marks the slot finished and returns a no-op handle, which brings control
// back to resumeSlot().
std::coroutine_handle<>
Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    if (auto c = h.promise().continuation) return c;
    if (tCurrentSlot) tCurrentSlot->finished = true;
    return std::noop_coroutine();
}

// Rethrows the active exception only to read its message. Once this returns, the coroutine goes on
// to its final suspend point as after a normal end, so the exception does not reach the frame
// loop.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("a timed routine stopped on an exception: ") + e.what());
    } catch (...) {
        Log::error("a timed routine stopped on an unknown exception");
    }
}

namespace {
// The frame pool: freed frames wait in one list per 64-byte size class for the next routine
// of that class. One pool for the process, behind a lock (an engine runs its routines on one
// thread, but tests may run engines on several); a plain global, not thread-local, so that
// the leak checker sees the pooled frames as held.
constexpr std::size_t kFrameClass = 64;
constexpr std::size_t kFrameClasses = 32; // larger frames come from the heap each time
struct FreeFrame {
    FreeFrame* next;
};
FreeFrame* gFreeFrames[kFrameClasses + 1] = {};
std::mutex gFramePoolLock;

std::size_t frameClass(std::size_t size) {
    return (size + kFrameClass - 1) / kFrameClass;
}

// Fills the small classes once, so that the first routines started in play reuse.
void seedFramePool() {
    static bool seeded = false;
    std::lock_guard lock(gFramePoolLock);
    if (seeded) return;
    seeded = true;
    for (std::size_t c = 1; c <= 8; ++c)
        for (int i = 0; i < 8; ++i) {
            auto* f = static_cast<FreeFrame*>(::operator new(c* kFrameClass));
            f->next = gFreeFrames[c];
            gFreeFrames[c] = f;
        }
}
} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = frameClass(size);
    if (c > kFrameClasses) return ::operator new(size);
    {
        std::lock_guard lock(gFramePoolLock);
        if (FreeFrame* f = gFreeFrames[c]) {
            gFreeFrames[c] = f->next;
            return f;
        }
    }
    return ::operator new(c* kFrameClass);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = frameClass(size);
    if (c > kFrameClasses) return ::operator delete(frame);
    auto* f = static_cast<FreeFrame*>(frame);
    std::lock_guard lock(gFramePoolLock);
    f->next = gFreeFrames[c];
    gFreeFrames[c] = f;
}

struct Engine::RoutineRunner {
    std::vector<std::unique_ptr<RoutineSlot>> slots;
    std::vector<std::unique_ptr<RoutineSlot>> spare; // released slots, for the next routines
    std::uint64_t nextId = 1;
    int depth = 0; // > 0 while the runner iterates its slots

    RoutineRunner() {
        slots.reserve(64);
        spare.reserve(64);
        for (int i = 0; i < 16; ++i)
            spare.push_back(std::make_unique<RoutineSlot>());
        seedFramePool();
    }
    static void release(RoutineSlot& slot) {
        if (slot.dead) return;
        slot.dead = true;
        if (slot.top) slot.top.destroy(); // destroys nested routines through their Routine objects
        slot.top = {};
        slot.predicate = nullptr;
    }
    std::unique_ptr<RoutineSlot> take() {
        if (spare.empty()) return std::make_unique<RoutineSlot>();
        std::unique_ptr<RoutineSlot> s = std::move(spare.back());
        spare.pop_back();
        *s = RoutineSlot{};
        return s;
    }
    void compact() {
        if (depth > 0) return;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i]->dead)
                spare.push_back(std::move(slots[i]));
            else
                slots[kept++] = std::move(slots[i]);
        }
        slots.resize(kept);
    }
};

namespace {
// Runs one step of a routine with the runner's bookkeeping around it.
void resumeSlot(Engine& engine, RoutineSlot& slot, std::coroutine_handle<> h) {
    // Steps can nest, because a running routine may start another one. The previous slot and
    // engine are put back so that the outer step's next wait lands in its own slot.
    RoutineSlot* previousSlot = tCurrentSlot;
    Engine* previousEngine = tCurrentEngine;
    tCurrentSlot = &slot;
    tCurrentEngine = &engine;
    slot.running = true;
    // Cleared before the step so that None afterwards means that the step set no new wait. The
    // callers then release the slot, as nothing would ever resume it.
    slot.wait = WaitKind::None;
    h.resume();
    slot.running = false;
    tCurrentSlot = previousSlot;
    tCurrentEngine = previousEngine;
}
} // namespace

RoutineId Engine::startRoutine(Behaviour& owner, Routine routine) {
    if (!routine.valid()) return {};
    if (!owner.gameObject().activeInHierarchy() || owner.destroyed()) {
        Log::error(std::string(owner.className()) + ": a routine cannot start on '" +
                   owner.gameObject().path() + "', which is inactive");
        return {};
    }
    auto slot = routines_->take();
    RoutineSlot& s = *slot;
    s.id = routines_->nextId++;
    s.owner = Handle<Behaviour>(&owner);
    s.top = routine.release();
    routines_->slots.push_back(std::move(slot));
    ++routines_->depth; // keeps the slot in place while its first step runs
    resumeSlot(*this, s, s.top);
    --routines_->depth;
    const RoutineId id{s.id};
    if (s.finished || s.stopRequested || s.wait == WaitKind::None) RoutineRunner::release(s);
    routines_->compact();
    return id;
}

// The owner must match as well as the id, so a behaviour cannot stop another one's routine. An
// unknown or finished id does nothing.
void Engine::stopRoutine(const Behaviour& owner, RoutineId id) {
    for (auto& s : routines_->slots)
        if (s->id == id.value && s->owner.get() == &owner && !s->dead) {
            if (s->running)
                s->stopRequested = true;
            else
                RoutineRunner::release(*s);
        }
    routines_->compact();
}

void Engine::stopRoutines(const Behaviour& owner) {
    for (auto& s : routines_->slots)
        if (!s->dead && s->owner.get() == &owner) {
            if (s->running)
                s->stopRequested = true;
            else
                RoutineRunner::release(*s);
        }
    routines_->compact();
}

std::size_t Engine::routineCount() const {
    std::size_t n = 0;
    for (auto& s : routines_->slots)
        n += s->dead ? 0 : 1;
    return n;
}

// Resumes each routine whose wait is over, once per frame. The loop uses an index and reads the
// size again each time, because a step may append slots.
void Engine::runRoutines() {
    RoutineRunner& r = *routines_;
    ++r.depth;
    // Routines started during this loop already ran their first step; their waits
    // began this frame, so they are not due until a later one.
    for (std::size_t i = 0; i < r.slots.size(); ++i) {
        RoutineSlot& s = *r.slots[i];
        if (s.dead) continue;
        if (!s.owner || s.stopRequested) {
            RoutineRunner::release(s);
            continue;
        }
        // A wait begun in frame 10 is first looked at in frame 11, so even a wait of zero seconds
        // lasts until the next frame.
        if (s.waitFrame >= clock_.frameCount) continue;
        bool due = false;
        switch (s.wait) {
        case WaitKind::NextFrame:
            due = true;
            break;
        case WaitKind::Scaled:
            // The tolerance keeps rounding in the summed frame times from pushing a wait one frame
            // past its due time.
            due = clock_.time + kTimeEpsilon >= s.until;
            break;
        case WaitKind::Unscaled:
            due = clock_.unscaledTime + kTimeEpsilon >= s.until;
            break;
        case WaitKind::Until:
            // Evaluated once per frame, outside resumeSlot(), so the predicate does not run as
            // part of the routine. An empty predicate counts as fulfilled.
            due = !s.predicate || s.predicate();
            break;
        case WaitKind::None:
            due = false;
            break;
        }
        if (!due) continue;
        // Dropped before the step and not after it, since the step may store a new predicate for
        // its next wait.
        s.predicate = nullptr;
        resumeSlot(*this, s, s.resumePoint);
        if (s.finished || s.stopRequested || s.wait == WaitKind::None) RoutineRunner::release(s);
    }
    --r.depth;
    r.compact();
}

// ---------------------------------------------------------------- [SECTION] Construction

Engine::Engine(std::uint64_t seed) : random_(seed), routines_(std::make_unique<RoutineRunner>()) {
    previousCurrent_ = gCurrentEngine;
    gCurrentEngine = this;
    // Room for what a frame queues, so that steady frames do not allocate.
    scheduled_.reserve(128);
    pendingStarts_.reserve(64);
    startScratch_.reserve(64);
    destroyQueue_.reserve(32);
    behaviourDestroyQueue_.reserve(32);
    delayedDestroys_.reserve(32);
    walk_.reserve(256);
}

EngineSystem::~EngineSystem() {
    if (engine_) engine_->removeSystem(*this);
}

Engine::~Engine() {
    shutdown();
    for (EngineSystem* s : systems_)
        s->engine_ = nullptr;
    if (gCurrentEngine == this) gCurrentEngine = previousCurrent_;
}

void Engine::shutdown() {
    // Tear down as a scene unload does, so behaviours see onDisable/onDestroy.
    unloadScene();
    // Each destroyNow() takes its object out of persistentView_, which moves the loop on. Going
    // from the back destroys the newest object first.
    while (!persistentView_.empty())
        destroyNow(*persistentView_.back());
    for (auto& s : routines_->slots)
        RoutineRunner::release(*s);
    routines_->slots.clear();
    scheduled_.clear();
}

Engine* Engine::current() {
    return gCurrentEngine;
}

void Engine::addSystem(EngineSystem& system) {
    if (system.engine_ && system.engine_ != this) system.engine_->removeSystem(system);
    if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end())
        systems_.push_back(&system);
    system.engine_ = this;
}

void Engine::removeSystem(EngineSystem& system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
    if (system.engine_ == this) system.engine_ = nullptr;
}

// ---------------------------------------------------------------- [SECTION] Scenes

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}
Scene::~Scene() = default;

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    auto object = std::unique_ptr<GameObject>(new GameObject(engine_, this, std::move(name)));
    GameObject& ref = *object;
    if (parent) {
        ref.parent_ = parent;
        // A child belongs to its parent's scene, whichever scene this was called on. Under a
        // persistent parent scene_ becomes null, so the child outlives scene changes too.
        ref.scene_ = parent->scene_;
        parent->childView_.push_back(&ref);
        parent->children_.push_back(std::move(object));
    } else {
        rootView_.push_back(&ref);
        roots_.push_back(std::move(object));
    }
    // While a scene or template is being built this does nothing, because isLive() is false;
    // goLive() or instantiate() brings the finished tree up to date. On a live scene the active
    // flag is set at once.
    engine_.objectActivated(ref);
    return ref;
}

GameObject* Scene::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view root = path.substr(0, slash);
    // Names need not be unique. For "Car/Wheel", a first root "Car" without a "Wheel" is passed
    // over and the next root of that name is tried.
    for (GameObject* r : rootView_)
        if (r->name == root) {
            if (slash == std::string_view::npos) return r;
            if (GameObject* found = r->find(path.substr(slash + 1))) return found;
        }
    return nullptr;
}

void Engine::registerScene(std::string name, SceneBuilder builder) {
    scenes_[std::move(name)] = std::move(builder);
}

bool Engine::hasScene(std::string_view name) const {
    return scenes_.find(name) != scenes_.end();
}

std::vector<std::string> Engine::sceneNames() const {
    std::vector<std::string> out;
    for (auto& [name, builder] : scenes_)
        out.push_back(name);
    return out;
}

std::string Engine::standInFor(std::string_view name) const {
    std::string instead = sceneInPlaceOf ? sceneInPlaceOf(name) : std::string();
    return hasScene(instead) ? instead : std::string();
}

bool Engine::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        if (const std::string instead = standInFor(name); !instead.empty())
            return loadScene(instead);
        Log::error("loadScene: no scene named '" + std::string(name) + "' is registered; " +
                   (scene_ ? "'" + scene_->name() + "' stays" : std::string("nothing is loaded")));
        return false;
    }
    pending_ = std::string(name);
    hasPending_ = true;
    return true;
}

bool Engine::loadSceneNow(std::string_view name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        if (const std::string instead = standInFor(name); !instead.empty())
            return loadSceneNow(instead);
        Log::error("loadScene: no scene named '" + std::string(name) + "' is registered; " +
                   (scene_ ? "'" + scene_->name() + "' stays" : std::string("nothing is loaded")));
        return false;
    }
    hasPending_ = false;
    pending_.clear();
    unloadScene();
    scene_ = std::make_unique<Scene>(*this, it->first);
    ++buildDepth_;
    try {
        it->second(*scene_);
    } catch (const std::exception& e) {
        Log::error("scene '" + it->first + "' failed while building: " + e.what());
    }
    --buildDepth_;
    goLive(*scene_);
    return true;
}

void Engine::loadEmptyScene(std::string name) {
    hasPending_ = false;
    pending_.clear();
    unloadScene();
    scene_ = std::make_unique<Scene>(*this, std::move(name));
    goLive(*scene_);
}

void Engine::goLive(Scene& scene) {
    scene.live_ = true;
    rebuildPasses_ = true;
    // Every active object's awake()/onEnable() in tree order, then every start(). The roots
    // are taken first: an awake that moves its root out of the scene (dontDestroyOnLoad) must
    // not shift a root that has yet to wake. Roots made during the walk wake as they are made.
    const std::size_t first = walk_.size();
    for (GameObject* r : scene.rootView_)
        walk_.push_back(r->handle());
    const std::size_t end = walk_.size();
    for (std::size_t w = first; w < end; ++w)
        if (GameObject* r = walk_[w].get()) syncTree(*r);
    walk_.resize(first);
    runPendingStarts();
    scheduled_.reserve(scheduled_.size() + 64); // what the scene schedules in play, too
    if (onSceneLoaded) onSceneLoaded(scene.name());
}

void Engine::unloadScene() {
    rebuildPasses_ = true;
    ++passChanges_;
    ++freeEpoch_;
    if (!scene_) return;
    for (EngineSystem* s : systems_)
        s->sceneUnloading(*scene_);
    Scene& scene = *scene_;
    while (!scene.rootView_.empty())
        destroyNow(*scene.rootView_.back());
    scene_.reset();
}

GameObject& Engine::createPersistentObject(std::string name) {
    // A null scene marks an object as persistent: isLive() then needs no scene to be live, and
    // destroyNow() looks for it in persistent_.
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, nullptr, std::move(name)));
    GameObject& ref = *object;
    persistentView_.push_back(&ref);
    persistent_.push_back(std::move(object));
    objectActivated(ref);
    return ref;
}

void Engine::dontDestroyOnLoad(GameObject& root) {
    if (root.parent()) {
        Log::error("dontDestroyOnLoad: '" + root.path() + "' is not a root object");
        return;
    }
    if (!root.scene_) return; // already persistent
    Scene& scene = *root.scene_;
    auto self = takeRoot(scene, root);
    if (!self) return;
    std::function<void(GameObject&)> clearScene = [&](GameObject& o) {
        o.scene_ = nullptr;
        for (GameObject* c : o.childView_)
            clearScene(*c);
    };
    clearScene(root);
    persistentView_.push_back(&root);
    persistent_.push_back(std::move(self));
    rebuildPasses_ = true; // persistent objects come first in tree order
    ++passChanges_;
}

std::unique_ptr<GameObject> Engine::takeRoot(Scene& scene, GameObject& root) {
    // From the back: unloading a scene takes its roots last first, so this stays linear.
    std::unique_ptr<GameObject> out;
    for (std::size_t i = scene.roots_.size(); i-- > 0;)
        if (scene.roots_[i].get() == &root) {
            out = std::move(scene.roots_[i]);
            scene.roots_.erase(scene.roots_.begin() + std::ptrdiff_t(i));
            break;
        }
    // roots_ owns the objects and rootView_ lists the same ones as raw pointers. Both must lose
    // the entry, or the view would keep a pointer to a freed object.
    for (std::size_t i = scene.rootView_.size(); i-- > 0;)
        if (scene.rootView_[i] == &root) {
            scene.rootView_.erase(scene.rootView_.begin() + std::ptrdiff_t(i));
            break;
        }
    return out;
}

GameObject* Engine::find(std::string_view path) const {
    // The scene is searched first, so a scene object hides a persistent one with the same path.
    if (scene_)
        if (GameObject* o = scene_->find(path)) return o;
    const auto slash = path.find('/');
    const std::string_view root = path.substr(0, slash);
    for (GameObject* r : persistentView_)
        if (r->name == root) {
            if (slash == std::string_view::npos) return r;
            if (GameObject* found = r->find(path.substr(slash + 1))) return found;
        }
    return nullptr;
}

GameObject& Engine::instantiate(const ObjectTemplate& tmpl, GameObject* parent) {
    if (!scene_) loadEmptyScene("Empty");
    // With callbacks held back, the template's whole tree exists before syncTree() runs awake()
    // and onEnable() on it; start() waits for the next runPendingStarts(). Inside another build
    // the callbacks wait for that build to end.
    ++buildDepth_;
    GameObject* made = nullptr;
    try {
        made = &tmpl.build(*scene_, parent);
    } catch (const std::exception& e) {
        Log::error("template '" + tmpl.name + "' failed while building: " + e.what());
    }
    --buildDepth_;
    // The caller gets a reference and so must be given some object. A template that threw is
    // replaced by an empty object whose name shows the failure.
    if (!made) made = &scene_->createObject(tmpl.name + " (failed)", parent);
    syncTree(*made);
    return *made;
}

GameObject& Engine::instantiate(const ObjectTemplate& tmpl, Vec3 position, Quat rotation,
                                GameObject* parent) {
    if (!scene_) loadEmptyScene("Empty");
    ++buildDepth_;
    GameObject* made = nullptr;
    try {
        made = &tmpl.build(*scene_, parent);
        // Placed before syncTree(), so awake() and onEnable() already see the final position and
        // rotation.
        made->transform.setPosition(position);
        made->transform.setRotation(rotation);
    } catch (const std::exception& e) {
        Log::error("template '" + tmpl.name + "' failed while building: " + e.what());
    }
    --buildDepth_;
    if (!made) made = &scene_->createObject(tmpl.name + " (failed)", parent);
    syncTree(*made);
    return *made;
}

// ---------------------------------------------------------------- [SECTION] Lifecycle

bool Engine::isLive(const GameObject& object) const {
    // A build in progress makes every object count as not live, including those outside the tree
    // being built.
    if (buildDepth_ > 0) return false;
    return object.scene_ ? object.scene_->live_ : true;
}

void Engine::computeActive(GameObject& object, bool parentActive) {
    const bool now = parentActive && object.activeSelf_ && !object.destroyPending_;
    const bool was = object.activeInHierarchy_;
    if (was != now) Behaviour::receiversChanged();
    object.activeInHierarchy_ = now;
    if (was && !now)
        for (auto& b : object.behaviours_)
            stopRoutines(*b); // routines stop on deactivation
    for (std::size_t i = 0; i < object.childView_.size(); ++i)
        computeActive(*object.childView_[i], now);
}

// Compares what the behaviour should be with what it has been told, and calls only what is
// missing. Each flag is set before its callback, so a callback that leads back here does not run
// twice. awake() runs once, and also on a disabled behaviour if its object is active.
void Engine::reconcile(Behaviour& b) {
    GameObject& o = *b.owner_;
    if (o.activeInHierarchy_ && !b.awoken_ && !b.destroyPending_) {
        b.awoken_ = true;
        b.awake();
    }
    // Worked out after awake(), which may itself have disabled the behaviour or deactivated the
    // object.
    const bool want = b.enabled_ && o.activeInHierarchy_ && !b.destroyPending_ && b.awoken_;
    if (want && !b.enabledCalled_) {
        b.enabledCalled_ = true;
        b.onEnable();
        // The queued flag prevents a second entry when a behaviour is disabled and enabled again
        // before its start() has run.
        if (!b.started_ && !b.startQueued_) {
            b.startQueued_ = true;
            pendingStarts_.push_back(Handle<Behaviour>(&b));
        }
    } else if (!want && b.enabledCalled_) {
        b.enabledCalled_ = false;
        b.onDisable();
    }
}

// Brings a subtree's active flags and callbacks up to date: flags first, so that
// callbacks see the final state, then awake/onEnable/onDisable in tree order.
void Engine::syncTree(GameObject& root) {
    if (!isLive(root)) {
        // A live object changed while a template builds: its place in the passes may have.
        if (root.activeInHierarchy_) rebuildPasses_ = true;
        return;
    }
    const bool parentActive = root.parent_ ? root.parent_->activeInHierarchy_ : true;
    computeActive(root, parentActive);
    const std::size_t first = walk_.size();
    collectTree(root);
    const std::size_t end = walk_.size();
    for (std::size_t w = first; w < end; ++w) {
        GameObject* o = walk_[w].get();
        if (!o) continue;
        for (std::size_t i = 0; i < o->behaviours_.size(); ++i) {
            Behaviour& b = *o->behaviours_[i];
            reconcile(b);
            relist(b); // also when the subtree only moved (setParent): its place changed
        }
    }
    walk_.resize(first);
}

void Engine::collectTree(GameObject& o) {
    walk_.push_back(o.handle());
    for (std::size_t i = 0; i < o.childView_.size(); ++i)
        collectTree(*o.childView_[i]);
}

void Engine::objectActivated(GameObject& object) {
    syncTree(object);
}
void Engine::objectDeactivated(GameObject& object) {
    syncTree(object);
}

void Engine::behaviourAdded(Behaviour& behaviour) {
    if (!isLive(*behaviour.owner_)) return;
    reconcile(behaviour);
}

void Engine::behaviourEnabledChanged(Behaviour& behaviour) {
    relist(behaviour); // even while a template builds: a disabled behaviour is not called
    if (!isLive(*behaviour.owner_)) return;
    reconcile(behaviour);
}

void Engine::runPendingStarts() {
    // Starts may enable or create more behaviours, which queue more starts.
    while (!pendingStarts_.empty()) {
        startScratch_.swap(pendingStarts_);
        for (auto& h : startScratch_) {
            Behaviour* b = h.get();
            if (!b) continue;
            b->startQueued_ = false;
            if (b->started_ || !b->isActiveAndEnabled()) continue;
            b->started_ = true;
            relist(*b);
            b->start();
        }
        startScratch_.clear();
    }
}

// ---------------------------------------------------------------- [SECTION] Frame loop

// A behaviour that the update passes call: started, enabled, not being destroyed, on an
// object active in the hierarchy.
bool Engine::inPasses(const Behaviour& b) {
    return b.started_ && b.enabled_ && !b.destroyPending_ && b.owner_->activeInHierarchy_;
}

// Queues a behaviour whose place in the pass lists may have changed; the next pass
// settles it. Behaviours that override no pass never enter the lists.
void Engine::relist(Behaviour& b) {
    if (!b.passes_ || b.relistQueued_) return;
    if (!b.listed_ && !inPasses(b)) return;
    ++passChanges_;
    if (rebuildPasses_) return;
    b.relistQueued_ = true;
    relist_.push_back(Handle<Behaviour>(&b));
}

// A listed behaviour about to be freed: its entries go at the next pass, by address.
void Engine::unlist(Behaviour& b) {
    if (!b.listed_) return;
    b.listed_ = false;
    ++passChanges_;
    if (!rebuildPasses_) unlisted_.push_back(&b);
}

// Whether `a` comes before `b` in the order of a walk of the tree: persistent roots, then
// the scene's roots, each object's behaviours before its children.
bool Engine::treeOrderBefore(const Behaviour& a, const Behaviour& b) const {
    const GameObject* oa = a.owner_;
    const GameObject* ob = b.owner_;
    if (oa == ob) {
        for (auto& x : oa->behaviours_)
            if (x.get() == &a || x.get() == &b) return x.get() == &a;
        return false;
    }
    auto depth = [](const GameObject* o) {
        int d = 0;
        for (; o->parent_; o = o->parent_)
            ++d;
        return d;
    };
    const int depthA = depth(oa), depthB = depth(ob);
    for (int d = depthA; d > depthB; --d)
        oa = oa->parent_;
    for (int d = depthB; d > depthA; --d)
        ob = ob->parent_;
    if (oa == ob) return depthA < depthB; // the shallower one holds the other: it comes first
    while (oa->parent_ != ob->parent_) {
        oa = oa->parent_;
        ob = ob->parent_;
    }
    auto first = [&](const std::vector<GameObject*>& siblings) -> int {
        for (const GameObject* x : siblings)
            if (x == oa || x == ob) return x == oa ? 1 : 0;
        return -1;
    };
    if (oa->parent_) return first(oa->parent_->childView_) == 1;
    const int persistent = first(persistentView_);
    if (persistent >= 0) return persistent == 1;
    return scene_ && first(scene_->rootView_) == 1;
}

void Engine::collectPasses(GameObject& o) {
    for (std::size_t i = 0; i < o.behaviours_.size(); ++i) {
        Behaviour& b = *o.behaviours_[i];
        b.listed_ = b.passes_ && inPasses(b);
        if (b.listed_)
            for (int p = 0; p < PassCount; ++p)
                if (b.passes_ & (1u << p)) passes_[p].push_back(&b);
    }
    for (std::size_t i = 0; i < o.childView_.size(); ++i)
        collectPasses(*o.childView_[i]); // inactive ones too, to clear their flags
}

void Engine::rebuildPasses() {
    for (auto& list : passes_)
        list.clear(); // may hold freed behaviours: never read
    for (auto& h : relist_)
        if (Behaviour* b = h.get()) b->relistQueued_ = false;
    relist_.clear();
    unlisted_.clear();
    for (std::size_t i = 0; i < persistentView_.size(); ++i)
        collectPasses(*persistentView_[i]);
    if (scene_)
        for (std::size_t i = 0; i < scene_->rootView_.size(); ++i)
            collectPasses(*scene_->rootView_[i]);
    // Room to grow, so that behaviours switched on later do not allocate.
    for (auto& list : passes_)
        list.reserve(list.size() + list.size() / 2 + 16);
    relist_.reserve(64);
    unlisted_.reserve(64);
    rebuildPasses_ = false;
}

// Brings the pass lists up to date before a pass: freed behaviours out, then the queued
// ones out of their old places and, if they are to be called, into their places in tree
// order. A change too large for that rebuilds the lists.
void Engine::syncPasses() {
    const std::size_t listed =
        passes_[FixedPass].size() + passes_[UpdatePass].size() + passes_[LatePass].size();
    if (rebuildPasses_ || relist_.size() > 64 + listed / 8) return rebuildPasses();
    if (!unlisted_.empty()) {
        std::sort(unlisted_.begin(), unlisted_.end());
        for (auto& list : passes_)
            std::erase_if(list, [&](const Behaviour* b) {
                return std::binary_search(unlisted_.begin(), unlisted_.end(), b);
            });
        unlisted_.clear();
    }
    if (relist_.empty()) return;
    // Every listed behaviour is alive now. The queued ones leave the lists first, so that
    // what stays is in tree order (a moved subtree is all queued) for the insertions.
    for (auto& list : passes_)
        std::erase_if(list, [](const Behaviour* b) { return b->relistQueued_; });
    for (auto& h : relist_) {
        Behaviour* b = h.get();
        if (!b) continue;
        b->relistQueued_ = false;
        b->listed_ = inPasses(*b);
        if (!b->listed_) continue;
        for (int p = 0; p < PassCount; ++p) {
            if (!(b->passes_ & (1u << p))) continue;
            auto& list = passes_[p];
            auto at = std::upper_bound(
                list.begin(), list.end(), b,
                [&](const Behaviour* x, const Behaviour* e) { return treeOrderBefore(*x, *e); });
            list.insert(at, b);
        }
    }
    relist_.clear();
}

// Calls one lifecycle callback on every behaviour of the pass's list. The list is exact
// while nothing changes; once a callback changes anything, the rest of the pass checks
// each behaviour again. Behaviours switched on during the pass wait for the next one; a
// pass that sees behaviours freed under it (a scene replaced at once) stops.
template <class F>
void Engine::runPass(PassIndex pass, F callback) {
    syncPasses();
    const std::uint64_t epoch = freeEpoch_;
    const std::uint64_t changes = passChanges_;
    Behaviour* const* items = passes_[pass].data(); // the lists change only in syncPasses()
    const std::size_t n = passes_[pass].size();
    for (std::size_t i = 0; i < n; ++i) {
        if (passChanges_ != changes) [[unlikely]] {
            if (freeEpoch_ != epoch) return;
            if (!inPasses(*items[i])) continue;
        }
        callback(*items[i]);
    }
}

void Engine::runFrame(float unscaledDeltaSeconds) {
    const float dt = std::clamp(unscaledDeltaSeconds, 0.0f, clock_.maximumDeltaTime);
    clock_.unscaledDeltaTime = dt;
    clock_.unscaledTime += dt;
    clock_.deltaTime = dt * clock_.timeScale;
    clock_.time += double(dt) * clock_.timeScale;
    ++clock_.frameCount;

    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->frameStart();
    runPendingStarts();
    runScheduled();

    physicsAccumulator_ += double(dt) * clock_.timeScale;
    const double step = clock_.fixedDeltaTime;
    while (physicsAccumulator_ + kTimeEpsilon >= step && step > 0) {
        physicsAccumulator_ -= step;
        clock_.fixedTime += step;
        clock_.inFixedStep = true;
        const float frameDelta = clock_.deltaTime;
        clock_.deltaTime = clock_.fixedDeltaTime;
        runPendingStarts();
        runPass(FixedPass, [](Behaviour& b) { b.fixedUpdate(); });
        for (std::size_t i = 0; i < systems_.size(); ++i)
            systems_[i]->physicsStep(clock_.fixedDeltaTime);
        clock_.deltaTime = frameDelta;
        clock_.inFixedStep = false;
    }
    if (physicsAccumulator_ < 0) physicsAccumulator_ = 0;

    runPendingStarts();
    runPass(UpdatePass, [](Behaviour& b) { b.update(); });
    runRoutines();
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->afterRoutines();
    runPass(LatePass, [](Behaviour& b) { b.lateUpdate(); });
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->render();
    endFrame();
}

// ---------------------------------------------------------------- [SECTION] Scheduling

void Engine::schedule(Behaviour& owner, const Operation& op, double delaySeconds,
                      double rateSeconds) {
    // The operation is kept by address and must outlive the entry. Due times are in scaled game
    // time, so a time scale of 0 holds them back. A negative delay counts as 0, and a rate of 0 or
    // less fires once.
    scheduled_.push_back(Scheduled{Handle<Behaviour>(&owner), &op,
                                   clock_.time + std::max(0.0, delaySeconds), rateSeconds,
                                   scheduleOrder_++});
}

void Engine::cancelScheduled(const Behaviour& owner, std::string_view name) {
    std::erase_if(scheduled_, [&](const Scheduled& s) {
        // An empty name matches all of the owner's operations.
        return s.owner.get() == &owner && (name.empty() || s.op->name == name);
    });
}

bool Engine::isScheduled(const Behaviour& owner, std::string_view name) const {
    return std::any_of(scheduled_.begin(), scheduled_.end(), [&](const Scheduled& s) {
        return s.owner.get() == &owner && (name.empty() || s.op->name == name);
    });
}

void Engine::runScheduled() {
    // Fire everything due by now in due order; a repeating operation that fell behind
    // catches up. Operations may schedule or cancel others while this runs.
    for (;;) {
        // Searches the whole list again after every call, because the operation may have added or
        // removed entries. Equal due times are settled by order, so the one scheduled earlier
        // fires first.
        std::size_t best = scheduled_.size();
        for (std::size_t i = 0; i < scheduled_.size(); ++i) {
            const Scheduled& s = scheduled_[i];
            if (s.due > clock_.time + kTimeEpsilon) continue;
            if (best == scheduled_.size() || s.due < scheduled_[best].due ||
                (s.due == scheduled_[best].due && s.order < scheduled_[best].order))
                best = i;
        }
        if (best == scheduled_.size()) return;
        // A copy, because the call below may change scheduled_. The entry is erased or moved on
        // before the call, so an operation can cancel or schedule itself again.
        Scheduled s = scheduled_[best];
        Behaviour* b = s.owner.get();
        if (!b || b->destroyPending_ || s.rate <= 0) {
            scheduled_.erase(scheduled_.begin() + std::ptrdiff_t(best));
        } else {
            // Adding the rate to the old due time avoids drift. Due at 1.0 with rate 0.1 and the
            // clock at 1.25, it fires for 1.0, 1.1 and 1.2 and is next due at 1.3.
            scheduled_[best].due += s.rate;
            scheduled_[best].order = scheduleOrder_++;
        }
        // Only destruction is checked here, so operations are also called on disabled behaviours
        // and inactive objects.
        if (b && !b->destroyPending_) s.op->call(*b, {});
    }
}

void Engine::forgetBehaviour(const Behaviour& behaviour) {
    cancelScheduled(behaviour, {});
    stopRoutines(behaviour);
}

// ---------------------------------------------------------------- [SECTION] Destroying

void Engine::destroy(GameObject& object, float delaySeconds) {
    // The delay runs in scaled game time. With no delay the object still lives until endFrame(),
    // so the caller can go on using it during this frame.
    if (delaySeconds > 0) {
        delayedDestroys_.push_back({object.handle(), clock_.time + delaySeconds});
        return;
    }
    destroyQueue_.push_back(object.handle());
}

void Engine::destroy(Behaviour& behaviour) {
    behaviourDestroyQueue_.push_back(Handle<Behaviour>(&behaviour));
}

void Engine::destroyBehaviourNow(Behaviour& b) {
    if (b.destroyPending_) return;
    ++freeEpoch_;
    Behaviour::receiversChanged();
    unlist(b);
    b.destroyPending_ = true;
    if (b.enabledCalled_) {
        b.enabledCalled_ = false;
        b.onDisable();
    }
    if (b.awoken_) b.onDestroy();
    forgetBehaviour(b);
    GameObject& o = *b.owner_;
    for (auto it = o.behaviours_.begin(); it != o.behaviours_.end(); ++it)
        if (it->get() == &b) {
            o.behaviours_.erase(it);
            break;
        }
}

void Engine::destroyNow(GameObject& object) {
    if (object.destroyPending_) return;
    ++freeEpoch_;
    ++passChanges_;
    Behaviour::receiversChanged();
    // Callbacks first, children before parents' removal, then free the subtree.
    const std::size_t first = walk_.size();
    collectTree(object);
    const std::size_t end = walk_.size();
    object.destroyPending_ = true;
    if (isLive(object)) {
        computeActive(object, false);
        for (std::size_t w = first; w < end; ++w)
            if (GameObject* o = walk_[w].get())
                for (std::size_t i = 0; i < o->behaviours_.size(); ++i)
                    reconcile(*o->behaviours_[i]);
    }
    for (std::size_t w = first; w < end; ++w) {
        GameObject* o = walk_[w].get();
        if (!o) continue;
        o->destroyPending_ = true;
        for (std::size_t i = 0; i < o->behaviours_.size(); ++i) {
            Behaviour& b = *o->behaviours_[i];
            unlist(b);
            if (b.destroyPending_) continue;
            b.destroyPending_ = true;
            if (b.awoken_) b.onDestroy();
            forgetBehaviour(b);
        }
    }
    walk_.resize(first);
    std::unique_ptr<GameObject> self;
    if (object.parent_) {
        GameObject& p = *object.parent_;
        for (auto it = p.children_.begin(); it != p.children_.end(); ++it)
            if (it->get() == &object) {
                self = std::move(*it);
                p.children_.erase(it);
                break;
            }
        std::erase(p.childView_, &object);
    } else if (object.scene_) {
        self = takeRoot(*object.scene_, object);
    } else {
        for (auto it = persistent_.begin(); it != persistent_.end(); ++it)
            if (it->get() == &object) {
                self = std::move(*it);
                persistent_.erase(it);
                break;
            }
        std::erase(persistentView_, &object);
    }
    // self goes out of scope here: the subtree is freed and its handles read empty.
}

void Engine::endFrame() {
    for (std::size_t i = 0; i < delayedDestroys_.size();) {
        if (delayedDestroys_[i].due <= clock_.time + kTimeEpsilon) {
            // Moved to the queue that is emptied just below, so a delayed destroy that is due
            // takes effect in this same frame.
            destroyQueue_.push_back(delayedDestroys_[i].object);
            delayedDestroys_.erase(delayedDestroys_.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    // onDestroy may destroy more; keep going until the queues are empty.
    while (!destroyQueue_.empty() || !behaviourDestroyQueue_.empty()) {
        while (!behaviourDestroyQueue_.empty()) {
            Handle<Behaviour> h = behaviourDestroyQueue_.back();
            // Taken off the queue before the call, which may push more entries. Something queued
            // twice is destroyed once, because the second handle reads empty.
            behaviourDestroyQueue_.pop_back();
            if (Behaviour* b = h.get()) destroyBehaviourNow(*b);
        }
        while (!destroyQueue_.empty()) {
            Handle<GameObject> h = destroyQueue_.back();
            destroyQueue_.pop_back();
            if (GameObject* o = h.get()) destroyNow(*o);
        }
    }
    // Done after the queued destroys and before endOfFrame(), so no behaviour pass is running and
    // systems end the frame with the new scene in place.
    if (hasPending_) {
        // A copy, because loadSceneNow() clears pending_ while its argument would still be a view
        // of it.
        const std::string name = pending_;
        loadSceneNow(name);
    }
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->endOfFrame();
}

// ---------------------------------------------------------------- Time and Random facades

namespace {
Engine& running() {
    Engine* e = Engine::current();
    if (!e) {
        // A programmer error: game code ran with no engine. Keep a fallback so that
        // nothing crashes; the log says what happened.
        static Engine fallback;
        // Constructing the fallback makes it the current engine, so later calls find it above and
        // do not log again.
        Log::error("game code used the clock or random numbers with no engine running");
        return fallback;
    }
    return *e;
}
} // namespace

namespace Time {
double time() {
    return running().clock().time;
}
double unscaledTime() {
    return running().clock().unscaledTime;
}
float deltaTime() {
    return running().clock().deltaTime;
}
float unscaledDeltaTime() {
    return running().clock().unscaledDeltaTime;
}
float fixedDeltaTime() {
    return running().clock().fixedDeltaTime;
}
float timeScale() {
    return running().clock().timeScale;
}
void setTimeScale(float scale) {
    // Negative scales become 0, so game time never runs backwards. At 0 the unscaled clock goes
    // on.
    running().clock().timeScale = std::max(0.0f, scale);
}
std::int64_t frameCount() {
    return running().clock().frameCount;
}
} // namespace Time

namespace Random {
int range(int minInclusive, int maxExclusive) {
    return running().random().range(minInclusive, maxExclusive);
}
float range(float minInclusive, float maxInclusive) {
    return running().random().range(minInclusive, maxInclusive);
}
float value() {
    return running().random().value();
}
} // namespace Random

int RandomSource::range(int minInclusive, int maxExclusive) {
    // An empty or reversed range gives the minimum and draws no random number, so the sequence is
    // left as it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits first, as the width of a range from a large negative to a large positive
    // int does not fit in an int.
    const std::uint64_t span = std::uint64_t(std::int64_t(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() -
                                std::numeric_limits<std::uint64_t>::max() % span;
    std::uint64_t x;
    // Draws again above the last whole multiple of span. For a span of 10 the limit ends in 610,
    // so the six highest values are refused and each remainder from 0 to 9 has equally many
    // sources.
    do
        x = engine_();
    while (x >= limit);
    return int(std::int64_t(minInclusive) + std::int64_t(x % span));
}

float RandomSource::range(float minInclusive, float maxInclusive) {
    // 24 random bits over [0, 1] inclusive at both ends.
    const float u = float(engine_() >> 40) / float((1u << 24) - 1);
    return minInclusive + (maxInclusive - minInclusive) * u;
}

} // namespace kb
