#pragma once
// Scene objects and behaviours. A scene is a tree of GameObjects; each object has a
// transform, a name, a tag, an active flag and behaviours. An object is active in
// the hierarchy when it and all its parents are active, and its behaviours receive
// callbacks only then (and only while enabled).
//
// Lifecycle (what game code relies on):
//   - awake() and onEnable() when the object first becomes active in the hierarchy
//     (at scene load in tree order, or at once for objects made at run time);
//   - start() once, before the behaviour's first update() or fixedUpdate();
//   - onEnable()/onDisable() on every later activation/deactivation of the object, a
//     parent, or the behaviour's enabled flag;
//   - timed routines stop when the object is deactivated; scheduled operations do NOT
//     (only cancelInvoke, destroying the behaviour or unloading the scene removes them);
//   - destroy() takes effect at the end of the frame: onDisable (if enabled and
//     active), onDestroy, then every handle to it reads empty.

#include "core/handle.h"
#include "core/math.h"
#include "core/operations.h"
#include "core/routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kb {

class Behaviour;
class Collider;
class Engine;
class GameObject;
class Scene;
struct Collision;

// The update passes (fixedUpdate, update, lateUpdate) that behaviour class T overrides,
// one bit each, so that the engine calls only those. An override it cannot see (a
// private one) counts as an override.
template <class T>
constexpr std::uint8_t overriddenPasses();
// Whether behaviour class T overrides onTriggerStay (a private override counts as one), so
// that the physics world calls stays only on the behaviours that hear them.
template <class T>
constexpr bool overridesTriggerStay();

// Position, rotation and scale relative to the parent.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    // Local pose, relative to the parent. Writes go through the setters so that
    // systems (physics, rendering) can notice a move by its version.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        stamp();
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) {
        localRotation_ = q;
        stamp();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        stamp();
    }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }

    Vec3 position() const; // world
    void setPosition(Vec3 world);
    Quat rotation() const; // world
    void setRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    Vec3 lossyScale() const;
    void setPositionAndRotation(Vec3 world, Quat rotation) {
        setPosition(world);
        setRotation(rotation);
    }

    Vec3 forward() const { return rotation().rotate({0, 0, 1}); }
    Vec3 right() const { return rotation().rotate({1, 0, 0}); }
    Vec3 up() const { return rotation().rotate({0, 1, 0}); }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation().rotate(local); }
    Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse().rotate(world); }
    void translate(Vec3 delta) { setLocalPosition(localPosition_ + delta); }
    // Turns about the world y axis.
    void rotateYaw(float degrees) {
        setLocalRotation((Quat::yaw(degrees) * localRotation_).normalized());
    }
    void lookAt(Vec3 worldTarget);

    int childCount() const;
    Transform* child(int index) const;

    // A stamp from one process-wide counter, taken on every write of this transform.
    std::uint64_t version() const { return version_; }
    // The newest stamp up the parent chain: it changes whenever this transform or any
    // parent is written, or the object moves to another parent.
    std::uint64_t hierarchyVersion() const;

    // Hears of every stamp of the transform it watches (a write, or a move to another
    // parent), so that a system can resync only what moved instead of comparing versions
    // everywhere. One watcher per transform; it must let go before the transform dies.
    class Watcher {
    public:
        virtual void transformWritten(Transform& transform) = 0;

    protected:
        ~Watcher() = default;
    };
    Watcher* watcher() const { return watcher_; }
    void setWatcher(Watcher* watcher) { watcher_ = watcher; }

private:
    friend class GameObject;
    GameObject& owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    std::uint64_t version_ = 0;
    Watcher* watcher_ = nullptr;
    void stamp();
};

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    Transform transform{*this};

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return childView_; }
    GameObject* child(int index) const;
    int childCount() const { return int(childView_.size()); }
    int siblingIndex() const;
    // Moves this object under another (or to the scene root), keeping its world pose.
    void setParent(GameObject* newParent, bool worldPositionStays = true);
    // The descendant at a path of child names, "A/B/C"; inactive ones are found too.
    GameObject* find(std::string_view path) const;
    // Full path from the scene root, for messages.
    std::string path() const;

    // Adds a behaviour; when the object is live and active, awake()/onEnable() run now.
    template <class T, class... A>
    T& addComponent(A&&... args) {
        auto b = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *b;
        attach(std::move(b), overriddenPasses<T>(), overridesTriggerStay<T>());
        return ref;
    }
    template <class T>
    T* getComponent() const {
        for (auto& b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (auto* t = getComponent<T>()) return t;
        for (auto* c : childView_)
            if (includeInactive || c->activeSelf())
                if (auto* t = c->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

    bool compareTag(std::string_view t) const { return tag == t; }
    Scene* scene() const { return scene_; }
    Engine& engine() const { return *engine_; }
    bool destroyed() const { return destroyPending_; }
    ObjectRegistry::Id registryId() const { return id_; }
    Handle<GameObject> handle() { return Handle<GameObject>(this); }

private:
    friend class Scene;
    friend class Engine;
    friend class Behaviour;
    GameObject(Engine& engine, Scene* scene, std::string name);

    void attach(std::unique_ptr<Behaviour> behaviour, std::uint8_t passes, bool hearsStay);
    void refreshActive(bool parentActive);
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        for (auto& b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
        for (auto* c : childView_)
            if (includeInactive || c->activeSelf()) c->collect<T>(out, includeInactive);
    }

    Engine* engine_;
    Scene* scene_; // null for persistent objects
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<GameObject*> childView_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // becomes true when the scene goes live
    bool destroyPending_ = false;
    ObjectRegistry::Id id_;
};

// Shows or hides an optional scene reference; an unassigned one (null) is left alone.
inline void show(GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}

// Finds the GameObject a script's `expect active Class.field` reads.
inline const GameObject* fieldObjectOf(const GameObject* o) {
    return o;
}
const GameObject* fieldObjectOf(const Behaviour* b);
inline const GameObject* fieldObjectOf(const Transform* t) {
    return t ? &t->gameObject() : nullptr;
}

class Behaviour {
public:
    Behaviour();
    virtual ~Behaviour();
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform; }
    Engine& engine() const { return *owner_->engine_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy_; }

    // Lifecycle callbacks.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Physics events, delivered after each physics step (see platform/physics).
    virtual void onTriggerEnter(Collider& other) { (void)other; }
    virtual void onTriggerStay(Collider& other) { (void)other; }
    virtual void onTriggerExit(Collider& other) { (void)other; }
    virtual void onCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void onCollisionExit(const Collision& collision) { (void)collision; }

    // Scheduling by name, in scaled game time. The name must be a zero-argument
    // operation of this class's table; an unknown name is a logged error.
    void invoke(std::string_view operation, float delaySeconds);
    void invokeRepeating(std::string_view operation, float delaySeconds, float rateSeconds);
    void cancelInvoke();
    void cancelInvoke(std::string_view operation);
    bool isInvoking() const;
    bool isInvoking(std::string_view operation) const;

    // Timed routines. A routine runs at once up to its first co_await; it stops when
    // stopped, when its object is deactivated, or when the behaviour is destroyed.
    // Starting one on an inactive object is refused with a log line (empty id).
    RoutineId startCoroutine(Routine routine);
    void stopCoroutine(RoutineId id);
    void stopAllCoroutines();

    // The operation table of the behaviour's class (KB_BEHAVIOUR declares it).
    virtual const OperationTable& operations() const;
    std::string_view className() const { return operations().className; }

    ObjectRegistry::Id registryId() const { return id_; }
    bool destroyed() const { return destroyPending_; }

    // Whether its class overrides onTriggerStay (see overridesTriggerStay).
    bool hearsTriggerStay() const { return hearsStay_; }
    // A process-wide stamp that moves on every change to which behaviours an event can
    // reach: one added, enabled, disabled or destroyed, an object activated, deactivated
    // or destroyed. A system that keeps lists of receivers rebuilds them when it moves;
    // one that changes what its own lists depend on moves it too (receiversChanged).
    static std::uint64_t receiversVersion() { return receiversVersion_; }
    static void receiversChanged() { ++receiversVersion_; }

private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // onEnable ran and onDisable has not yet
    bool destroyPending_ = false;
    bool startQueued_ = false;
    std::uint8_t passes_ = 0; // overriddenPasses() of its class
    bool listed_ = false;     // in the engine's pass lists
    bool relistQueued_ = false;
    bool hearsStay_ = true;
    ObjectRegistry::Id id_;
    static inline std::uint64_t receiversVersion_ = 1;
};

template <class T>
constexpr std::uint8_t overriddenPasses() {
    using Default = void (Behaviour::*)();
    std::uint8_t passes = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::fixedUpdate), Default>; })
        passes |= 1;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::update), Default>; })
        passes |= 2;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::lateUpdate), Default>; })
        passes |= 4;
    return passes;
}

template <class T>
constexpr bool overridesTriggerStay() {
    using Default = void (Behaviour::*)(Collider&);
    return !requires {
        requires std::is_same_v<decltype(&T::onTriggerStay), Default>;
    };
}

} // namespace kb
