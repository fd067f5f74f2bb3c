#pragma once
// The engine: scenes and the scene loader, the frame loop, scheduling by name,
// timed routines, persistent objects and the systems that plug into the loop
// (physics, tweens, rendering, the preference store's commit).
//
// [SECTION] Scenes        registered by name with a builder; loading replaces the
//                         current scene at the end of the frame
// [SECTION] Frame loop    runFrame(): scheduled operations due by now, physics
//                         steps, update, routines, tweens, lateUpdate, rendering,
//                         end-of-frame work (destroys, scene switch, store commit);
//                         each update pass walks one array of the behaviours it calls
// [SECTION] Systems       EngineSystem hooks, and typed services that modules look up

#include "core/clock.h"
#include "core/object.h"
#include "core/random.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace kb {

class Engine;

// A scene: the tree of objects a builder assembled, live while it is loaded.
class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return engine_; }

    // Creates an object at the scene root or under a parent. During building the
    // lifecycle waits for the scene to go live; afterwards it runs at once.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    const std::vector<GameObject*>& roots() const { return rootView_; }
    // "Canvas/Pause/Resume": a root by name, then children by name; inactive objects too.
    GameObject* find(std::string_view path) const;
    bool live() const { return live_; }

private:
    friend class Engine;
    friend class GameObject;
    Engine& engine_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<GameObject*> rootView_;
    bool live_ = false;
};

using SceneBuilder = std::function<void(Scene&)>;

// An object template: builds an object tree under a parent (or at the root) and
// returns its root. instantiate() runs it and then the new objects' lifecycle.
struct ObjectTemplate {
    std::string name;
    std::function<GameObject&(Scene& scene, GameObject* parent)> build;
    explicit operator bool() const { return bool(build); }
};

// A part of the engine that the frame loop calls at fixed points.
class EngineSystem {
public:
    EngineSystem() = default;
    EngineSystem(const EngineSystem&) = delete;
    EngineSystem& operator=(const EngineSystem&) = delete;
    // A system destroyed before its engine leaves the engine's list, so the engine's own
    // tear-down never calls into it.
    virtual ~EngineSystem();
    virtual void frameStart() {
    } // before scheduled operations: answers from other threads land here
    virtual void physicsStep(float fixedDeltaSeconds) {
        (void)fixedDeltaSeconds;
    }                               // after fixedUpdate()
    virtual void afterRoutines() {} // tweens run here
    virtual void render() {}
    virtual void endOfFrame() {} // after destroys and the scene switch
    virtual void sceneUnloading(Scene& scene) { (void)scene; }

private:
    friend class Engine;
    Engine* engine_ = nullptr; // the engine whose list holds this system
};

class Engine {
public:
    explicit Engine(std::uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that game code runs in (the most recently created live one).
    static Engine* current();

    // [SECTION] Scenes
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    std::vector<std::string> sceneNames() const;
    // Replaces the current scene at the end of this frame. An unknown name is a
    // logged error and the current scene stays. Returns whether the load was accepted.
    bool loadScene(std::string_view name);
    // Loads at once (start-up, tests). Same refusal rule.
    bool loadSceneNow(std::string_view name);
    // Starts an empty scene with this name (a run with no splash scene registered).
    void loadEmptyScene(std::string name);
    Scene* activeScene() const { return scene_.get(); }
    std::string_view pendingScene() const { return pending_; }
    // Called with the name of every scene that went live.
    std::function<void(const std::string&)> onSceneLoaded;
    // Asked, by both loads, for a name that is not registered: a registered scene to load
    // in its place (a game's scene that says why the asked one is missing), or empty to
    // refuse the load.
    std::function<std::string(std::string_view name)> sceneInPlaceOf;

    // Destroys the scene and the persistent objects (onDisable/onDestroy run) while the
    // systems are still there; the app calls it before it takes the systems down.
    void shutdown();

    // Objects that survive scene loads (the advertising set-up).
    GameObject& createPersistentObject(std::string name);
    void dontDestroyOnLoad(GameObject& root);
    const std::vector<GameObject*>& persistentObjects() const { return persistentView_; }
    // Finds by path in the scene first, then among persistent objects.
    GameObject* find(std::string_view path) const;

    GameObject& instantiate(const ObjectTemplate& tmpl, GameObject* parent = nullptr);
    GameObject& instantiate(const ObjectTemplate& tmpl, Vec3 position, Quat rotation,
                            GameObject* parent = nullptr);
    // Destroyed at the end of the frame (or after a delay in game time).
    void destroy(GameObject& object, float delaySeconds = 0);
    void destroy(Behaviour& behaviour);

    // [SECTION] Frame loop
    void runFrame(float unscaledDeltaSeconds);
    GameClock& clock() { return clock_; }
    const GameClock& clock() const { return clock_; }
    RandomSource& random() { return random_; }

    // [SECTION] Systems
    void addSystem(EngineSystem& system);
    void removeSystem(EngineSystem& system);
    template <class T>
    void setService(T* service) {
        services_[std::type_index(typeid(T))] = service;
    }
    template <class T>
    T* service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Scheduling (Behaviour forwards here).
    void schedule(Behaviour& owner, const Operation& op, double delaySeconds, double rateSeconds);
    void cancelScheduled(const Behaviour& owner, std::string_view name); // empty: all
    bool isScheduled(const Behaviour& owner, std::string_view name) const;
    std::size_t scheduledCount() const { return scheduled_.size(); }

    // Routines (Behaviour forwards here).
    RoutineId startRoutine(Behaviour& owner, Routine routine);
    void stopRoutine(const Behaviour& owner, RoutineId id);
    void stopRoutines(const Behaviour& owner);
    std::size_t routineCount() const;

    // Lifecycle plumbing used by GameObject and Behaviour.
    void objectActivated(GameObject& object);
    void objectDeactivated(GameObject& object);
    void behaviourAdded(Behaviour& behaviour);
    void behaviourEnabledChanged(Behaviour& behaviour);

private:
    friend class GameObject;
    struct Scheduled {
        Handle<Behaviour> owner;
        const Operation* op;
        double due;
        double rate; // < 0: once
        std::uint64_t order;
    };
    struct DelayedDestroy {
        Handle<GameObject> object;
        double due;
    };

    // The update passes, each with its own list of the behaviours it calls.
    enum PassIndex { FixedPass, UpdatePass, LatePass, PassCount };

    void goLive(Scene& scene);
    bool isLive(const GameObject& object) const;
    void syncTree(GameObject& root);
    void collectTree(GameObject& object);
    void computeActive(GameObject& object, bool parentActive);
    void reconcile(Behaviour& behaviour);
    void runPendingStarts();
    static std::unique_ptr<GameObject> takeRoot(Scene& scene, GameObject& root);
    void runScheduled();
    void runRoutines();
    template <class F>
    void runPass(PassIndex pass, F callback);
    static bool inPasses(const Behaviour& behaviour);
    void relist(Behaviour& behaviour);
    void unlist(Behaviour& behaviour);
    void syncPasses();
    void rebuildPasses();
    void collectPasses(GameObject& object);
    bool treeOrderBefore(const Behaviour& a, const Behaviour& b) const;
    void endFrame();
    void destroyNow(GameObject& object);
    void destroyBehaviourNow(Behaviour& behaviour);
    void unloadScene();
    std::string standInFor(std::string_view name) const; // sceneInPlaceOf, if registered
    void forgetBehaviour(const Behaviour& behaviour);

    GameClock clock_;
    RandomSource random_;
    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::unique_ptr<Scene> scene_;
    std::string pending_;
    bool hasPending_ = false;
    std::vector<std::unique_ptr<GameObject>> persistent_;
    std::vector<GameObject*> persistentView_;
    std::vector<EngineSystem*> systems_;
    std::unordered_map<std::type_index, void*> services_;

    std::vector<Scheduled> scheduled_;
    std::vector<Scheduled> dueScratch_;
    std::uint64_t scheduleOrder_ = 0;

    std::vector<Handle<Behaviour>> pendingStarts_;
    std::vector<Handle<Behaviour>> startScratch_;
    std::vector<Handle<GameObject>> destroyQueue_;
    std::vector<Handle<Behaviour>> behaviourDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    int buildDepth_ = 0; // while > 0, new objects wait for their lifecycle

    // A walk's objects, collected before its callbacks run so that callbacks may change
    // the tree; nested walks stack their ranges on the same buffer.
    std::vector<Handle<GameObject>> walk_;

    // Per pass, the started, enabled behaviours of active objects that override that
    // pass's callback, in tree order. Kept up to date as behaviours change: a change
    // queues the behaviour (relist_), and the next pass moves it into or out of its place
    // before it runs; a scene load rebuilds them whole.
    std::vector<Behaviour*> passes_[PassCount];
    std::vector<Handle<Behaviour>> relist_;
    std::vector<const Behaviour*> unlisted_; // listed behaviours freed since; compared only
    bool rebuildPasses_ = true;
    std::uint64_t passChanges_ = 0; // bumped by every change a running pass must check
    std::uint64_t freeEpoch_ = 0;   // bumped whenever behaviours are freed

    struct RoutineRunner;
    std::unique_ptr<RoutineRunner> routines_;
    double physicsAccumulator_ = 0;
    Engine* previousCurrent_ = nullptr;
};

} // namespace kb
