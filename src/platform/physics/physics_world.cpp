// The physics world: keeps a Box2D world in step with the colliders and rigid bodies of
// the scene, and turns Box2D's contacts into the behaviours' trigger and collision events.
//
// Contact bookkeeping: Box2D says when a contact begins and ends; the world queues that
// during the step and delivers it afterwards. Which pairs the behaviours consider touching
// lives in each collider's `touching_` list, one entry per side, so that an exit is owed
// exactly to the sides that received the enter, whatever a handler does in between.
// Disabling a collider destroys its fixture and delivers its exits at once; enabling it
// again builds a new fixture at the next step, whose contacts begin afresh.
//
// What is synced before a step: only the colliders and bodies marked dirty, in the order
// of the world's lists (the order a full pass would visit them). A collider or body is
// marked when it is registered or loses its fixture or body, when a transform it reads
// is written (each built one watches its transform and the parents it depends on, see
// Watch), when its body teleports, when a collider's box or trigger flag is set (its
// setters say so), and when a body's fields differ from what was built: those are plain
// public fields, so a lean pass over the bodies compares them at every step.
//
// [SECTION] Conversions        ground plane <-> Box2D
// [SECTION] Impl               state, the contact listener and queues
// [SECTION] Delivery           calling the behaviours of both sides
// [SECTION] Building           bodies and fixtures from behaviours, and taking them down
// [SECTION] Watches            which transforms' writes mark which colliders and bodies
// [SECTION] Before the step    poses and settings that game code changed
// [SECTION] Kinematic triggers pairs Box2D does not report (no dynamic body in them)
// [SECTION] After the step     poses back to transforms, stays, dispatch
// [SECTION] PhysicsWorld       the system and registration
// [SECTION] Box2D's clock      the step's profile timers, switched off

#include "physics/physics_world.h"

#include "core/log.h"
#include "physics/collider.h"
#include "physics/collision.h"
#include "physics/rigid_body.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kb {

// ---------------------------------------------------------------- [SECTION] Conversions

namespace {

// Two triggers never touch: a trigger's mask holds only solid fixtures.
constexpr uint16 kSolidBits = 0x0001;
constexpr uint16 kTriggerBits = 0x0002;
// Box2D handles boxes down to about its linear slop well; smaller ones are made this size.
constexpr float kMinHalfExtent = 0.005f;
// Box2D caps a step's travel at 2 m; a kinematic move longer than this teleports instead.
constexpr float kMaxDriveMetres = 1.5f;
// What Box2D can simulate: farther out or bigger, floats lose the precision its contact
// and time-of-impact code asserts on (a 1e20 m box aborts the run). A box or body outside
// gets no fixture or is switched off, with a warning, instead.
constexpr float kMaxCoordinate = 20000; // metres from the origin
constexpr float kMaxHalfExtent = 5000;  // metres

bool inRange(b2Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::abs(p.x) <= kMaxCoordinate &&
           std::abs(p.y) <= kMaxCoordinate;
}

b2Vec2 toPlane(Vec3 v) {
    return {v.x, v.z};
}
Vec3 fromPlane(b2Vec2 v, float y = 0) {
    return {v.x, y, v.y};
}
// Yaw 0 faces +z (Box2D +y) and turns toward +x: that is clockwise in Box2D's plane.
float planeAngle(Quat q) {
    return -q.yawDegrees() * kDegToRad;
}
float wrapPi(float a) {
    return std::remainder(a, 2 * kPi);
}

Collider* colliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Impl

namespace {

enum class EventKind : std::uint8_t {
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter,
    CollisionExit
};

bool isEnter(EventKind k) {
    return k == EventKind::TriggerEnter || k == EventKind::CollisionEnter;
}

// A contact change found during the step, delivered after it.
struct QueuedEvent {
    EventKind kind = EventKind::TriggerEnter;
    Handle<Collider> a, b;
    b2Vec2 normal{0, 0}; // unit, from a toward b
    b2Vec2 points[2]{};
    int pointCount = 0;
    b2Vec2 relativeVelocity{0, 0}; // b's velocity minus a's
};

// Raw pointers: gathered from Box2D's contacts just before delivery, during which only an
// unload frees colliders, and that stops the delivery (see Delivery).
struct StayPair {
    Collider* a;
    Collider* b;
};

// An exit found while the world rebuilt fixtures before the step; delivered when the
// rebuilding is over, so that no handler runs while the lists are being walked.
struct DeferredExit {
    Handle<Collider> a, b;
    Handle<GameObject> bodyA, bodyB; // the rigid bodies' objects the pair had
    bool trigger;
    bool enteredA, enteredB;
};

// A trigger pair of a kinematic body with a static or kinematic collider, which Box2D does
// not collide; `a` is on the kinematic body.
struct KinematicPair {
    Collider* a;
    Collider* b;
    std::uint32_t stamp; // the step that last saw it overlap
};

enum class Notify { Now, Deferred, Silent };

} // namespace

struct PhysicsWorld::Impl final : b2ContactListener, b2QueryCallback {
    explicit Impl(PhysicsWorld& w) : world(w), b2(b2Vec2(0, 0)) {
        b2.SetContactListener(this);
        events.reserve(256); // room for a busy step, so that steps do not allocate
        stays.reserve(512);
        stayPlan.reserve(1024);
        // Colliders and bodies switched on in play are marked and watched without allocating.
        dirtyColliders.reserve(1024);
        dirtyBodies.reserve(256);
        synced.reserve(256);
        asleep.reserve(256);
    }
    ~Impl() override { b2.SetContactListener(nullptr); }

    PhysicsWorld& world;
    b2World b2;
    int muted = 0; // > 0 while the world itself destroys contacts: it has ended their pairs
    std::vector<QueuedEvent> events;
    std::vector<StayPair> stays; // kept with the plan: it tells a changed step where to go on
    // The plan (see Delivery): one call per receiver, and what it assumes.
    struct StayCall {
        Behaviour* receiver;
        Collider* other;
        std::uint32_t pair; // in stays
        std::uint8_t side;  // 0: the pair's a, 1: its b
        std::uint8_t slot;  // in that side's gathered receivers
    };
    std::vector<StayCall> stayPlan;
    bool planKept = false;
    std::uint64_t planVersion = 0, planEnds = 0, planFixtures = 0, planUnloads = 0;
    std::uint64_t fixtureChanges = 0; // fixtures built, moved, reshaped or taken away
    std::vector<DeferredExit> deferred;
    std::vector<KinematicPair> kinematicPairs;
    std::uint32_t kinematicStamp = 0;
    // Changes to the fixtures a kinematic pair can take in (built, moved, reshaped or taken
    // away), solid [0] and trigger [1]: a kinematic collider queries again after one.
    std::uint64_t layout[2] = {0, 0};
    void layoutChanged(bool trigger) {
        ++layout[trigger ? 1 : 0];
        ++fixtureChanges;
    }
    Collider* querying = nullptr;
    bool gathering = false;                // the query collects `querying`'s candidates (see below)
    std::uint64_t unloads = 0;             // scene unloads seen; a change ends every delivery loop
    std::uint64_t pairEnds = 0;            // pairs ended; a change makes delivery re-check its pair
    std::vector<Collider*> dirtyColliders; // to sync at the next step (Watches)
    std::vector<RigidBody*> dirtyBodies;
    std::vector<RigidBody*> synced; // bodies synced this step, whose teleport flag ends
    // By the bodies' index: each one's Box2D body, and whether it was asleep at the last
    // write-back (and not synced since), read without touching the RigidBody.
    struct Rest {
        b2Body* body;
        bool asleep;
    };
    std::vector<Rest> asleep;
    int kinematicBodies = 0; // built bodies of kinematic type

    struct Mute {
        explicit Mute(Impl& i) : impl(i) {
            ++impl.muted;
            ++impl.fixtureChanges; // contacts go unheard
        }
        ~Mute() { --impl.muted; }
        Impl& impl;
    };

    // b2ContactListener: called inside b2World::Step (and by fixture or body removal).
    void BeginContact(b2Contact* c) override {
        if (!muted) queueContact(c, true);
    }
    void EndContact(b2Contact* c) override {
        if (!muted) queueContact(c, false);
    }
    void queueContact(b2Contact* contact, bool begin);

    // Delivery
    static bool touching(Collider& a, Collider& b) {
        return a.touching_.size() <= b.touching_.size() ? a.touchOf(&b) : b.touchOf(&a);
    }
    static GameObject* bodyObjectOf(const Collider& c) {
        return c.rigidbody_ ? &c.rigidbody_->gameObject() : nullptr;
    }
    // Each returns false when a handler unloaded the scene (stop at once).
    bool notifySide(EventKind kind, Collider& self, GameObject* selfBody, Collider& other,
                    const QueuedEvent* contact, bool selfIsB);
    bool notifyStay(Collider& self, Collider& other); // notifySide for a stay, the hot one
    bool stayFrom(Collider& self, Collider& other, int k);
    bool stayLoop(std::size_t from);
    bool planHolds() const;
    void makePlan();
    void runPlan();
    bool walkStay(Collider& self, Collider& other, GameObject* body, bool onBody, std::size_t from);
    static void gatherStayReceivers(Collider& self);
    bool deliverEnter(Collider& a, Collider& b, bool trigger, const QueuedEvent* contact);
    bool deliverExit(Collider& a, GameObject* bodyA, bool enteredA, Collider& b, GameObject* bodyB,
                     bool enteredB, bool trigger, const QueuedEvent* contact);
    void endPairs(Collider& c, Notify how);
    void deliverDeferred();
    void dispatch();

    // Building
    RigidBody* findBody(const Collider& c) const;
    void buildBody(RigidBody& rb);
    void applyMass(RigidBody& rb);
    struct Box {
        b2Vec2 center;
        float angle;
        float hx, hy;
        bool usable; // within what Box2D simulates (kMaxCoordinate, kMaxHalfExtent)
    };
    Box boxOf(Collider& c);
    void buildFixture(Collider& c);
    static void refuseBox(Collider& c, const Box& box);
    static bool poseUsable(RigidBody& rb, b2Vec2 p, float angle);
    void placeFixture(Collider& c);
    void dropFixture(Collider& c, Notify how);
    void dropBody(RigidBody& rb, Notify how);

    // Watches
    struct Watch;
    static void markDirty(Collider& c);
    static void markDirty(RigidBody& rb);
    static void watch(Collider& c);
    static void watch(RigidBody& rb);
    static void unwatch(Collider& c);
    static void unwatch(RigidBody& rb);
    void forgetDirty(Collider& c);
    void forgetDirty(RigidBody& rb);
    void setType(b2Body& body, b2BodyType type);

    // Before the step
    void syncDirty(float dt);
    static void keepTilt(RigidBody& rb, Quat rotation);
    void syncBody(RigidBody& rb, float dt);
    void syncCollider(Collider& c);

    // Kinematic triggers
    void updateKinematicPairs();
    bool ReportFixture(b2Fixture* fixture) override;
    bool candidate(const Collider& c, b2Fixture* fixture) const;
    bool overlaps(const Collider& c, b2Fixture* fixture) const;
    void pairWith(Collider& c, Collider& o);
    void findPairs(Collider& c, const b2Transform& xf);
    void forgetKinematicPairs(const Collider& c);
    void queueTrigger(EventKind kind, Collider& a, Collider& b);

    // After the step
    void writeBack();
    void collectStays();
};

void PhysicsWorld::Impl::queueContact(b2Contact* contact, bool begin) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider* a = colliderOf(fa);
    Collider* b = colliderOf(fb);
    if (!a || !b) return;
    const bool trigger = fa->IsSensor() || fb->IsSensor();
    QueuedEvent& e = events.emplace_back();
    e.kind = trigger ? (begin ? EventKind::TriggerEnter : EventKind::TriggerExit)
                     : (begin ? EventKind::CollisionEnter : EventKind::CollisionExit);
    e.a = Handle<Collider>(a);
    e.b = Handle<Collider>(b);
    if (trigger) return;
    if (begin) {
        b2WorldManifold m;
        contact->GetWorldManifold(&m);
        e.pointCount = std::clamp(contact->GetManifold()->pointCount, 0, 2);
        e.normal = m.normal;
        for (int i = 0; i < e.pointCount; ++i)
            e.points[i] = m.points[i];
    }
    b2Body* ba = fa->GetBody();
    b2Body* bb = fb->GetBody();
    const b2Vec2 at =
        e.pointCount > 0 ? e.points[0] : 0.5f * (ba->GetWorldCenter() + bb->GetWorldCenter());
    e.relativeVelocity =
        bb->GetLinearVelocityFromWorldPoint(at) - ba->GetLinearVelocityFromWorldPoint(at);
}

// ---------------------------------------------------------------- [SECTION] Delivery
//
// Handlers may disable colliders (their pairs end at once), add behaviours, move things
// or load a scene. Nothing is freed during delivery except by a scene unload, which the
// world hears of first (sceneUnloading): `unloads` changes, the queues are emptied, and
// every delivery loop stops at once. Lists are re-read by index after every call.

namespace {

b2Vec2 velocityOf(const RigidBody* rb) {
    if (!rb) return {0, 0};
    const Vec3 v = rb->velocity();
    return {v.x, v.z};
}

// Calls `call` on every enabled behaviour of the object; false when a handler unloaded
// the scene, after which nothing that was reachable may be touched. The side's own
// collider and body are skipped: their handlers are final no-ops.
template <class Call>
bool notifyObject(GameObject& object, const Behaviour* collider, const Behaviour* body, Call& call,
                  const std::uint64_t& unloads, std::size_t from = 0) {
    const std::uint64_t seen = unloads;
    for (std::size_t i = from;; ++i) {
        const auto& behaviours = object.behaviours();
        if (i >= behaviours.size()) return true;
        Behaviour& b = *behaviours[i];
        if (&b == collider || &b == body || !b.isActiveAndEnabled() || b.destroyed()) continue;
        call(b);
        if (unloads != seen) return false;
    }
}

// Whether b is one the stay walk (notifyObject) calls and that does something with it.
bool staysReach(const Behaviour& b, const Behaviour* collider, const Behaviour* body) {
    return &b != collider && &b != body && b.isActiveAndEnabled() && !b.destroyed() &&
           b.hearsTriggerStay();
}

} // namespace

bool PhysicsWorld::Impl::notifySide(EventKind kind, Collider& self, GameObject* selfBody,
                                    Collider& other, const QueuedEvent* contact, bool selfIsB) {
    GameObject& own = self.gameObject();
    GameObject* body = selfBody != &own ? selfBody : nullptr;
    if (kind == EventKind::TriggerEnter || kind == EventKind::TriggerStay ||
        kind == EventKind::TriggerExit) {
        auto call = [&](Behaviour& b) {
            if (kind == EventKind::TriggerStay)
                b.onTriggerStay(other);
            else if (kind == EventKind::TriggerEnter)
                b.onTriggerEnter(other);
            else
                b.onTriggerExit(other);
        };
        return notifyObject(own, &self, self.rigidbody_, call, unloads) &&
               (!body || notifyObject(*body, &self, self.rigidbody_, call, unloads));
    }

    Collision collision{};
    collision.collider = &other;
    collision.gameObject = &other.gameObject();
    collision.rigidbody = other.rigidbody_;
    b2Vec2 rv, n{0, 0};
    int count = 0;
    if (contact) {
        rv = selfIsB ? -contact->relativeVelocity : contact->relativeVelocity;
        n = selfIsB ? contact->normal : -contact->normal;
        count = contact->pointCount;
    } else {
        rv = velocityOf(other.rigidbody_) - velocityOf(self.rigidbody_);
    }
    collision.relativeVelocity = fromPlane(rv);
    const float y = count > 0 ? self.transform().position().y : 0.0f;
    for (int i = 0; i < count; ++i)
        collision.contacts[std::size_t(i)] =
            ContactPoint{fromPlane(contact->points[i], y), fromPlane(n), &self, &other};
    collision.contactCount = count;
    auto call = [&](Behaviour& b) {
        if (kind == EventKind::CollisionEnter)
            b.onCollisionEnter(collision);
        else
            b.onCollisionExit(collision);
    };
    return notifyObject(own, &self, self.rigidbody_, call, unloads) &&
           (!body || notifyObject(*body, &self, self.rigidbody_, call, unloads));
}

// The walk of notifySide for a stay, from `from` in the own object's behaviours (or, with
// `onBody`, in the body object's), for receivers that a handler's change made stale.
bool PhysicsWorld::Impl::walkStay(Collider& self, Collider& other, GameObject* body, bool onBody,
                                  std::size_t from) {
    GameObject& own = self.gameObject();
    auto call = [&](Behaviour& b) { b.onTriggerStay(other); };
    if (!onBody && !notifyObject(own, &self, self.rigidbody_, call, unloads, from)) return false;
    return !body || body == &own ||
           notifyObject(*body, &self, self.rigidbody_, call, unloads, onBody ? from : 0);
}

void PhysicsWorld::Impl::gatherStayReceivers(Collider& self) {
    self.stayVersion_ = Behaviour::receiversVersion();
    self.stayReceiverCount_ = 0;
    self.stayOverflow_ = false;
    GameObject& own = self.gameObject();
    GameObject* body = bodyObjectOf(self);
    self.stayBody_ = body;
    auto gather = [&](GameObject& object, bool onBody) {
        const auto& behaviours = object.behaviours();
        for (std::size_t i = 0; i < behaviours.size(); ++i) {
            Behaviour& b = *behaviours[i];
            if (!staysReach(b, &self, self.rigidbody_)) continue;
            if (self.stayReceiverCount_ == Collider::kStayReceivers) {
                self.stayOverflow_ = true;
                return;
            }
            self.stayReceivers_[self.stayReceiverCount_++] = {&b, std::uint32_t(i), onBody};
        }
    };
    gather(own, false);
    if (body && body != &own && !self.stayOverflow_) gather(*body, true);
}

// The hot one: a stay reaches the receivers gathered when nothing has changed since, which
// are exactly those the walk would call to some effect (the others' handlers are empty).
// A handler that changes anything sends the rest of the side to the walk, from just after
// itself, as the walk would have gone on.
bool PhysicsWorld::Impl::notifyStay(Collider& self, Collider& other) {
    if (self.stayVersion_ != Behaviour::receiversVersion()) gatherStayReceivers(self);
    // rigidbody_ has not changed since the gathering (a change moves the version).
    if (self.stayOverflow_) return walkStay(self, other, self.stayBody_, false, 0);
    return stayFrom(self, other, 0);
}

// The gathered receivers of a side from the k-th on.
bool PhysicsWorld::Impl::stayFrom(Collider& self, Collider& other, int k) {
    const std::uint64_t seen = unloads;
    const std::uint64_t version = self.stayVersion_;
    for (; k < self.stayReceiverCount_; ++k) {
        const Collider::StayReceiver r = self.stayReceivers_[k];
        r.behaviour->onTriggerStay(other);
        if (unloads != seen) return false;
        if (Behaviour::receiversVersion() != version)
            return walkStay(self, other, self.stayBody_, r.onBody, r.index + 1);
    }
    return true;
}

// The stays of the pairs from `from` on; false when a handler unloaded the scene.
bool PhysicsWorld::Impl::stayLoop(std::size_t from) {
    for (std::size_t i = from; i < stays.size(); ++i) {
        Collider* a = stays[i].a;
        Collider* b = stays[i].b;
        if (!touching(*a, *b)) continue;
        const std::uint64_t ends = pairEnds;
        if (!notifyStay(*a, *b)) return false;
        if (pairEnds != ends && !touching(*a, *b)) continue; // a handler ended the pair
        if (!notifyStay(*b, *a)) return false;
    }
    return true;
}

// The plan: the stay calls of a step through which nothing changed, as that step made
// them. A later step makes the same calls in the same order while no contact began or
// ended (Box2D's touching contacts keep their order), no fixture was built, moved or taken
// away, no pair ended and no receiver changed; it then makes them without walking Box2D's
// contacts or the colliders.
bool PhysicsWorld::Impl::planHolds() const {
    return planKept && events.empty() && planVersion == Behaviour::receiversVersion() &&
           planEnds == pairEnds && planFixtures == fixtureChanges && planUnloads == unloads;
}

void PhysicsWorld::Impl::makePlan() {
    planKept = false;
    stayPlan.clear();
    for (std::size_t i = 0; i < stays.size(); ++i) {
        Collider& a = *stays[i].a;
        Collider& b = *stays[i].b;
        if (!touching(a, b)) continue;
        for (Collider* self : {&a, &b}) {
            if (self->stayVersion_ != Behaviour::receiversVersion()) gatherStayReceivers(*self);
            if (self->stayOverflow_) return;
            Collider* other = self == &a ? &b : &a;
            for (int k = 0; k < self->stayReceiverCount_; ++k)
                stayPlan.push_back({self->stayReceivers_[k].behaviour, other, std::uint32_t(i),
                                    std::uint8_t(self == &b), std::uint8_t(k)});
        }
    }
    planKept = true;
    planVersion = Behaviour::receiversVersion();
    planEnds = pairEnds;
    planFixtures = fixtureChanges;
    planUnloads = unloads;
}

void PhysicsWorld::Impl::runPlan() {
    const std::uint64_t seen = unloads, version = planVersion, ends = pairEnds;
    const std::uint64_t fixtures = fixtureChanges;
    for (std::size_t n = 0; n < stayPlan.size(); ++n) {
        const StayCall c = stayPlan[n];
        c.receiver->onTriggerStay(*c.other);
        if (unloads != seen) return;
        if (Behaviour::receiversVersion() == version && pairEnds == ends &&
            fixtureChanges == fixtures)
            continue;
        // A handler changed something: the rest goes as dispatch would have gone on.
        planKept = false;
        Collider& a = *stays[c.pair].a;
        Collider& b = *stays[c.pair].b;
        Collider& self = c.side ? b : a;
        Collider& other = c.side ? a : b;
        const Collider::StayReceiver r = self.stayReceivers_[c.slot];
        const bool alive = Behaviour::receiversVersion() != self.stayVersion_
                               ? walkStay(self, other, self.stayBody_, r.onBody, r.index + 1)
                               : stayFrom(self, other, c.slot + 1);
        if (!alive) return;
        if (!c.side && !(pairEnds != ends && !touching(a, b)) && !notifyStay(b, a)) return;
        if (!stayLoop(c.pair + 1)) return;
        stays.clear();
        return;
    }
}

bool PhysicsWorld::Impl::deliverEnter(Collider& a, Collider& b, bool trigger,
                                      const QueuedEvent* contact) {
    // Both sides join the pair first, each marked entered just before its own delivery:
    // a handler on a's side that ends the pair then owes b's side nothing.
    a.touching_.push_back({&b, trigger, false});
    b.touching_.push_back({&a, trigger, false});
    const EventKind kind = trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter;
    if (Collider::Touch* t = a.touchOf(&b)) {
        t->entered = true;
        if (!notifySide(kind, a, bodyObjectOf(a), b, contact, false)) return false;
    }
    if (Collider::Touch* t = b.touchOf(&a)) {
        t->entered = true;
        return notifySide(kind, b, bodyObjectOf(b), a, contact, true);
    }
    return true;
}

bool PhysicsWorld::Impl::deliverExit(Collider& a, GameObject* bodyA, bool enteredA, Collider& b,
                                     GameObject* bodyB, bool enteredB, bool trigger,
                                     const QueuedEvent* contact) {
    ++pairEnds;
    const EventKind kind = trigger ? EventKind::TriggerExit : EventKind::CollisionExit;
    if (enteredA && !notifySide(kind, a, bodyA, b, contact, false)) return false;
    if (enteredB) return notifySide(kind, b, bodyB, a, contact, true);
    return true;
}

// Ends every pair of `c`: now, after the rebuilding (Deferred), or without events.
void PhysicsWorld::Impl::endPairs(Collider& c, Notify how) {
    const Handle<Collider> hc(&c);
    while (!c.touching_.empty()) {
        const Collider::Touch t = c.touching_.back();
        c.touching_.pop_back();
        bool otherEntered = false;
        t.other->take(&c, otherEntered);
        ++pairEnds;
        if (how == Notify::Silent) continue;
        GameObject* bodyC = bodyObjectOf(c);
        GameObject* bodyO = bodyObjectOf(*t.other);
        if (how == Notify::Deferred) {
            deferred.push_back({Handle<Collider>(&c), Handle<Collider>(t.other),
                                Handle<GameObject>(bodyC), Handle<GameObject>(bodyO), t.trigger,
                                t.entered, otherEntered});
            continue;
        }
        if (!deliverExit(c, bodyC, t.entered, *t.other, bodyO, otherEntered, t.trigger, nullptr)) {
            // A handler unloaded the scene: c may be gone; if not, its other pairs (with
            // persistent colliders) end without more events.
            if (hc) endPairs(c, Notify::Silent);
            return;
        }
    }
}

void PhysicsWorld::Impl::deliverDeferred() {
    // Handles: these were taken before the rebuilding, not during a delivery.
    for (std::size_t i = 0; i < deferred.size(); ++i) {
        const DeferredExit d = deferred[i];
        Collider* a = d.a.get();
        Collider* b = d.b.get();
        if (!a || !b) continue;
        if (!deliverExit(*a, d.bodyA.get(), d.enteredA, *b, d.bodyB.get(), d.enteredB, d.trigger,
                         nullptr))
            return;
    }
    deferred.clear();
}

void PhysicsWorld::Impl::dispatch() {
    for (std::size_t i = 0; i < events.size(); ++i) {
        const QueuedEvent e = events[i];
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        const bool trigger = e.kind == EventKind::TriggerEnter || e.kind == EventKind::TriggerExit;
        bool alive;
        if (isEnter(e.kind)) {
            // A collider disabled since the step has no fixture: its news is stale.
            if (!a->fixture_ || !b->fixture_ || a->touchOf(b)) continue;
            alive = deliverEnter(*a, *b, trigger, &e);
        } else {
            bool enteredA = false, enteredB = false;
            if (!a->take(b, enteredA)) continue; // ended already (disabled) or never entered
            b->take(a, enteredB);
            alive = deliverExit(*a, bodyObjectOf(*a), enteredA, *b, bodyObjectOf(*b), enteredB,
                                trigger, &e);
        }
        if (!alive) return; // the unload emptied the queues
    }
    events.clear();

    const std::uint64_t version = Behaviour::receiversVersion(), ends = pairEnds;
    const std::uint64_t fixtures = fixtureChanges;
    if (!stayLoop(0)) return;
    // Nothing changed through the stays: the next steps may repeat them (see the plan).
    if (version == Behaviour::receiversVersion() && ends == pairEnds && fixtures == fixtureChanges)
        makePlan();
    if (!planKept) stays.clear();
}

// ---------------------------------------------------------------- [SECTION] Building

RigidBody* PhysicsWorld::Impl::findBody(const Collider& c) const {
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        for (const auto& b : o->behaviours())
            if (auto* rb = dynamic_cast<RigidBody*>(b.get());
                rb && rb->world_ == &world && rb->body_)
                return rb;
    return nullptr;
}

namespace {
// The newest write between a collider's transform and its body's (exclusive): what moves
// the fixture relative to the body.
std::uint64_t chainVersion(const Collider& c, const RigidBody& rb) {
    std::uint64_t v = 0;
    for (const Transform* t = &c.transform(); t && t != &rb.transform(); t = t->parent())
        v = std::max(v, t->version());
    return v;
}
} // namespace

void PhysicsWorld::Impl::buildBody(RigidBody& rb) {
    const Transform& t = rb.transform();
    b2BodyDef d;
    d.type = rb.isKinematic ? b2_kinematicBody : b2_dynamicBody;
    d.position = toPlane(t.position());
    d.angle = planeAngle(t.rotation());
    if (!poseUsable(rb, d.position, d.angle)) {
        // Built off, at the origin: a write that brings it back switches it on (syncBody).
        d.position = {0, 0};
        d.angle = 0;
        d.enabled = false;
    }
    d.linearVelocity = toPlane(rb.pendingVelocity_);
    d.angularVelocity = rb.pendingAngular_;
    d.linearDamping = std::max(0.0f, rb.drag);
    d.angularDamping = std::max(0.0f, rb.angularDrag);
    d.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = b2.CreateBody(&d);
    kinematicBodies += d.type == b2_kinematicBody;
    if (rb.pendingForce_ != Vec3{}) rb.body_->ApplyForceToCenter(toPlane(rb.pendingForce_), true);
    rb.pendingVelocity_ = {};
    rb.pendingAngular_ = 0;
    rb.pendingForce_ = {};
    rb.appliedMass_ = -1;
    rb.syncedVersion_ = t.hierarchyVersion();
    rb.root_ = !rb.gameObject().parent();
    rb.lastX_ = d.position.x;
    rb.lastY_ = d.position.y;
    rb.lastAngle_ = d.angle;
    rb.appliedKinematic_ = rb.isKinematic;
    keepTilt(rb, t.rotation());
    watch(rb);

    // Colliders below that sit on a static body or an outer rigid body now belong here.
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>())
        if (c->world_ == &world && c->fixture_ && c->rigidbody_ != &rb && findBody(*c) == &rb)
            dropFixture(*c, Notify::Deferred);
}

void PhysicsWorld::Impl::applyMass(RigidBody& rb) {
    b2Body* body = rb.body_;
    float m = rb.mass;
    rb.appliedMass_ = rb.mass;
    if (body->GetType() != b2_dynamicBody) return;
    if (!(m > 0) || !std::isfinite(m)) {
        if (!rb.warnedMass_) {
            rb.warnedMass_ = true;
            Log::warning("RigidBody on '" + rb.gameObject().path() + "': mass " +
                         std::to_string(m) + " is not a positive number; using 1 kg");
        }
        m = 1;
    }
    // The solid fixtures' shape sets the centre and the spread; the field sets the total.
    float area = 0, inertia = 0;
    b2Vec2 center{0, 0};
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor()) continue;
        b2MassData md;
        f->GetShape()->ComputeMass(&md, 1.0f);
        area += md.mass;
        center += md.mass * md.center;
        inertia += md.I;
    }
    b2MassData md;
    md.mass = m;
    if (area > b2_epsilon) {
        center *= 1.0f / area;
        const float centralI = inertia - area * b2Dot(center, center);
        md.center = center;
        md.I = centralI * (m / area) + m * b2Dot(center, center);
    } else {
        md.center.SetZero();
        md.I = m / 6.0f; // a unit box
    }
    body->SetMassData(&md);
}

PhysicsWorld::Impl::Box PhysicsWorld::Impl::boxOf(Collider& c) {
    const Transform& t = c.transform();
    const Vec3 size = c.localSize();
    const Vec3 scale = t.lossyScale();
    float hx = std::abs(size.x * scale.x) * 0.5f;
    float hy = std::abs(size.z * scale.z) * 0.5f;
    const b2Vec2 center = toPlane(t.transformPoint(c.localCenter()));
    const float angle = planeAngle(t.rotation());
    c.appliedCenter_ = c.localCenter();
    c.appliedSize_ = size;
    c.appliedScale_ = scale;
    // Too big, infinite or NaN: refused (refuseBox), where a mere missing extent is made tiny.
    if (!(hx <= kMaxHalfExtent) || !(hy <= kMaxHalfExtent) || !inRange(center) ||
        !std::isfinite(angle))
        return {center, angle, hx, hy, false};
    const bool bad = !(size.x > 0) || !(size.z > 0);
    if (bad && !c.warnedSize_) {
        c.warnedSize_ = true;
        Log::warning(std::string(c.className()) + " on '" + c.gameObject().path() + "': size (" +
                     std::to_string(size.x) + ", " + std::to_string(size.y) + ", " +
                     std::to_string(size.z) +
                     ") has no extent in the ground plane; using a 1 cm box there");
    }
    if (!(hx >= kMinHalfExtent)) hx = kMinHalfExtent;
    if (!(hy >= kMinHalfExtent)) hy = kMinHalfExtent;
    c.warnedRange_ = false; // a later refusal is news again
    return {center, angle, hx, hy, true};
}

// One line per refusal: the collider stays registered and fixtureless, watching its
// transforms, so that a move or a new size back in range builds it at the next step.
void PhysicsWorld::Impl::refuseBox(Collider& c, const Box& box) {
    if (c.warnedRange_) return;
    c.warnedRange_ = true;
    const Vec3 size = c.localSize();
    Log::warning(std::string(c.className()) + " on '" + c.gameObject().path() + "': a box of " +
                 std::to_string(2 * box.hx) + " x " + std::to_string(2 * box.hy) + " m at (" +
                 std::to_string(box.center.x) + ", " + std::to_string(box.center.y) + ") (size (" +
                 std::to_string(size.x) + ", " + std::to_string(size.y) + ", " +
                 std::to_string(size.z) + ")) is beyond what the physics simulates (" +
                 std::to_string(int(2 * kMaxHalfExtent)) + " m across, " +
                 std::to_string(int(kMaxCoordinate)) + " m from the origin); it has no fixture");
}

bool PhysicsWorld::Impl::poseUsable(RigidBody& rb, b2Vec2 p, float angle) {
    if (inRange(p) && std::isfinite(angle)) return true;
    Log::warning("RigidBody on '" + rb.gameObject().path() + "': position (" + std::to_string(p.x) +
                 ", " + std::to_string(p.y) + ") is beyond " + std::to_string(int(kMaxCoordinate)) +
                 " m from the origin or not a number; the body is switched off there");
    return false;
}

void PhysicsWorld::Impl::buildFixture(Collider& c) {
    RigidBody* rb = findBody(c);
    const Box box = boxOf(c);
    if (!box.usable) {
        refuseBox(c, box);
        c.rigidbody_ = nullptr;
        Behaviour::receiversChanged(); // stays reach the body's object through it
        c.syncedVersion_ = c.transform().hierarchyVersion();
        c.root_ = !c.gameObject().parent();
        watch(c);
        return;
    }
    b2PolygonShape shape;
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.isSensor = c.trigger_;
    fd.density = c.trigger_ ? 0.0f : 1.0f;
    fd.filter.categoryBits = c.trigger_ ? kTriggerBits : kSolidBits;
    fd.filter.maskBits = c.trigger_ ? kSolidBits : (kSolidBits | kTriggerBits);
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.appliedTrigger_ = c.trigger_;
    if (rb) {
        b2Body* body = rb->body_;
        shape.SetAsBox(box.hx, box.hy, b2MulT(body->GetTransform(), box.center),
                       box.angle - body->GetAngle());
        c.fixture_ = body->CreateFixture(&fd);
        c.rigidbody_ = rb;
        Behaviour::receiversChanged(); // stays reach the body's object through it
        rb->colliders_.push_back(&c);
        applyMass(*rb);
        body->SetAwake(true);
        c.syncedVersion_ = chainVersion(c, *rb);
    } else {
        shape.SetAsBox(box.hx, box.hy);
        b2BodyDef bd;
        bd.type = b2_staticBody;
        bd.position = box.center;
        bd.angle = box.angle;
        c.staticBody_ = b2.CreateBody(&bd);
        c.fixture_ = c.staticBody_->CreateFixture(&fd);
        c.rigidbody_ = nullptr;
        Behaviour::receiversChanged(); // stays reach the body's object through it
        c.syncedVersion_ = c.transform().hierarchyVersion();
    }
    layoutChanged(c.trigger_);
    c.kinematicStep_ = 0;
    c.kinematicReachKnown_ = false;
    c.root_ = !c.gameObject().parent();
    watch(c);
}

// Reshapes and moves an existing fixture in place, so that its contacts carry on.
void PhysicsWorld::Impl::placeFixture(Collider& c) {
    layoutChanged(c.appliedTrigger_);
    c.kinematicStep_ = 0;
    c.kinematicReachKnown_ = false;
    const Box box = boxOf(c);
    if (!box.usable) {
        refuseBox(c, box);
        dropFixture(c, Notify::Deferred); // built again, or refused again, in this sync
        return;
    }
    auto* shape = static_cast<b2PolygonShape*>(c.fixture_->GetShape());
    if (c.staticBody_) {
        shape->SetAsBox(box.hx, box.hy);
        c.staticBody_->SetTransform(box.center, box.angle);
        // Box2D leaves contacts of sleeping bodies alone; a moved static body must wake them.
        for (b2ContactEdge* e = c.staticBody_->GetContactList(); e; e = e->next)
            e->other->SetAwake(true);
        return;
    }
    b2Body* body = c.rigidbody_->body_;
    shape->SetAsBox(box.hx, box.hy, b2MulT(body->GetTransform(), box.center),
                    box.angle - body->GetAngle());
    applyMass(*c.rigidbody_);
    body->SetTransform(body->GetPosition(), body->GetAngle()); // refreshes the broad-phase
    body->SetAwake(true);
}

void PhysicsWorld::Impl::dropFixture(Collider& c, Notify how) {
    if (c.watching_) unwatch(c);
    markDirty(c); // still registered: it is built again at the next step
    c.kinematicStep_ = 0;
    c.kinematicReachKnown_ = false;
    if (c.fixture_) {
        layoutChanged(c.appliedTrigger_);
        const Mute mute(*this); // endPairs below speaks for these contacts
        if (c.staticBody_) {
            b2.DestroyBody(c.staticBody_);
            c.staticBody_ = nullptr;
        } else if (RigidBody* rb = c.rigidbody_) {
            rb->body_->DestroyFixture(c.fixture_);
            std::erase(rb->colliders_, &c);
            applyMass(*rb);
        }
        c.fixture_ = nullptr;
    }
    forgetKinematicPairs(c);
    const Handle<Collider> hc(&c);
    endPairs(c, how);
    if (hc) c.rigidbody_ = nullptr;
    Behaviour::receiversChanged(); // stays reach the body's object through it
}

void PhysicsWorld::Impl::dropBody(RigidBody& rb, Notify how) {
    const Handle<RigidBody> hrb(&rb);
    // Its colliders stay registered and are rebuilt as static (or on an outer body).
    while (hrb && !rb.colliders_.empty())
        dropFixture(*rb.colliders_.back(), how);
    if (!hrb) return;
    if (rb.watching_) unwatch(rb);
    markDirty(rb);
    if (rb.body_) {
        const Mute mute(*this);
        kinematicBodies -= rb.body_->GetType() == b2_kinematicBody;
        b2.DestroyBody(rb.body_);
        rb.body_ = nullptr;
        if (rb.world_ == &world) asleep[rb.index_] = {nullptr, false};
    }
    rb.pendingVelocity_ = {};
    rb.pendingAngular_ = 0;
    rb.pendingForce_ = {};
    rb.hasMoveTarget_ = rb.hasRotateTarget_ = rb.restoreVelocity_ = false;
}

// ---------------------------------------------------------------- [SECTION] Watches
//
// A built collider watches the transforms its sync reads: its own and its parents' up to
// its body's (exclusive), or up to the root for a static one; a built body watches its
// own and all its parents'. The Watch on a transform lists whom a write marks dirty. A
// move to another parent changes those chains: whoever is on the moved transform's Watch
// lets go of all its watches at once (the old parents are still there) and takes them up
// along the new chain when it is synced. A Watch belongs to no world: each collider or
// body marks itself dirty in its own. Only this file sets transform watchers.

struct PhysicsWorld::Impl::Watch final : Transform::Watcher {
    Transform* parent = nullptr; // when the watch began
    std::vector<Collider*> colliders;
    std::vector<RigidBody*> bodies;

    // Watches come from one pool for the process, filled when a world is made, so that a
    // collider switched on in play (a level's boxes appearing) takes one without allocating.
    static std::vector<Watch*>& spares() {
        struct Pool {
            std::vector<Watch*> spare;
            ~Pool() {
                for (Watch* w : spare)
                    delete w;
            }
        };
        static Pool pool;
        return pool.spare;
    }
    static void prefill(std::size_t count) {
        std::vector<Watch*>& pool = spares();
        pool.reserve(std::max<std::size_t>(pool.capacity(), 4 * count));
        while (pool.size() < count) {
            auto* w = new Watch();
            w->colliders.reserve(32);
            w->bodies.reserve(32);
            pool.push_back(w);
        }
    }
    static Watch& of(Transform& t) {
        if (auto* w = static_cast<Watch*>(t.watcher())) return *w;
        std::vector<Watch*>& pool = spares();
        Watch* w = pool.empty() ? new Watch() : pool.back();
        if (!pool.empty()) pool.pop_back();
        w->parent = t.parent();
        t.setWatcher(w);
        return *w;
    }
    // A list that must grow (a parent watched by a whole mission's colliders, filled as
    // the scene loads) grows with room to spare, so that what is switched on in play fits.
    template <class T>
    static void add(std::vector<T*>& list, T* item) {
        if (list.size() == list.capacity()) list.reserve(2 * list.capacity() + 256);
        list.push_back(item);
    }
    static void release(Transform& t) {
        auto* w = static_cast<Watch*>(t.watcher());
        if (!w->colliders.empty() || !w->bodies.empty()) return;
        t.setWatcher(nullptr);
        spares().push_back(w); // kept, with its lists' room, for the next one
    }

    void transformWritten(Transform& t) override {
        // The world writing a body's pose back, and nothing else reads this transform.
        if (colliders.empty() && bodies.size() == 1 && bodies.front()->writingBack_) return;
        if (t.parent() == parent) {
            for (Collider* c : colliders)
                markDirty(*c);
            for (RigidBody* rb : bodies)
                if (!rb->writingBack_) markDirty(*rb);
            return;
        }
        // Letting go of the last watch deletes this one: work from copies.
        const std::vector<Collider*> cs = colliders;
        const std::vector<RigidBody*> bs = bodies;
        for (Collider* c : cs) {
            unwatch(*c);
            markDirty(*c);
        }
        for (RigidBody* rb : bs) {
            unwatch(*rb);
            markDirty(*rb);
        }
    }
};

void PhysicsWorld::Impl::markDirty(Collider& c) {
    if (c.dirty_ || !c.world_) return;
    c.dirty_ = true;
    c.world_->impl_->dirtyColliders.push_back(&c);
}

void PhysicsWorld::Impl::markDirty(RigidBody& rb) {
    if (rb.dirty_ || !rb.world_) return;
    rb.dirty_ = true;
    rb.world_->impl_->dirtyBodies.push_back(&rb);
}

void PhysicsWorld::Impl::forgetDirty(Collider& c) {
    if (!c.dirty_) return;
    c.dirty_ = false;
    std::erase(dirtyColliders, &c);
}

void PhysicsWorld::Impl::forgetDirty(RigidBody& rb) {
    if (!rb.dirty_) return;
    rb.dirty_ = false;
    std::erase(dirtyBodies, &rb);
}

void PhysicsWorld::Impl::watch(Collider& c) {
    if (c.watching_) unwatch(c);
    const Transform* stop = c.rigidbody_ ? &c.rigidbody_->transform() : nullptr;
    for (Transform* t = &c.transform(); t && t != stop; t = t->parent()) {
        Watch::add(Watch::of(*t).colliders, &c);
        c.watched_.push_back(t);
    }
    c.watching_ = true;
}

void PhysicsWorld::Impl::watch(RigidBody& rb) {
    if (rb.watching_) unwatch(rb);
    for (Transform* t = &rb.transform(); t; t = t->parent()) {
        Watch::add(Watch::of(*t).bodies, &rb);
        rb.watched_.push_back(t);
    }
    rb.watching_ = true;
}

void PhysicsWorld::Impl::unwatch(Collider& c) {
    for (Transform* t : c.watched_) {
        std::erase(static_cast<Watch*>(t->watcher())->colliders, &c);
        Watch::release(*t);
    }
    c.watched_.clear();
    c.watching_ = false;
}

void PhysicsWorld::Impl::unwatch(RigidBody& rb) {
    for (Transform* t : rb.watched_) {
        std::erase(static_cast<Watch*>(t->watcher())->bodies, &rb);
        Watch::release(*t);
    }
    rb.watched_.clear();
    rb.watching_ = false;
}

void PhysicsWorld::Impl::setType(b2Body& body, b2BodyType type) {
    layoutChanged(false);
    layoutChanged(true);
    kinematicBodies += (type == b2_kinematicBody) - (body.GetType() == b2_kinematicBody);
    body.SetType(type);
}

// ---------------------------------------------------------------- [SECTION] Before the step

// Syncs what is dirty, bodies first, each list in the world's order: what a pass over
// every body and then every collider would do, since the others have nothing to sync.
void PhysicsWorld::Impl::syncDirty(float dt) {
    for (RigidBody* rb : world.bodies_)
        if (!rb->dirty_ &&
            (rb->isKinematic != rb->appliedKinematic_ || rb->drag != rb->appliedDrag_ ||
             rb->angularDrag != rb->appliedAngularDrag_ || rb->mass != rb->appliedMass_))
            markDirty(*rb);
    synced.swap(dirtyBodies);
    dirtyBodies.clear();
    auto byIndex = [](const auto* a, const auto* b) { return a->index_ < b->index_; };
    std::sort(synced.begin(), synced.end(), byIndex);
    for (RigidBody* rb : synced) {
        rb->dirty_ = false;
        syncBody(*rb, dt);
    }

    std::sort(dirtyColliders.begin(), dirtyColliders.end(), byIndex);
    // By index: a collider rebuilt here marks itself again (a no-op when it comes round).
    for (std::size_t i = 0; i < dirtyColliders.size(); ++i) {
        Collider& c = *dirtyColliders[i];
        c.dirty_ = false;
        syncCollider(c);
    }
    dirtyColliders.clear();
    for (RigidBody* rb : synced)
        rb->teleported_ = false;
    synced.clear();
}

// Splits a rotation into heading and tilt (pitch and roll): the body turns the heading,
// and the write-back puts the tilt back on top of it.
void PhysicsWorld::Impl::keepTilt(RigidBody& rb, Quat rotation) {
    rb.tilt_ = (Quat::yaw(-rotation.yawDegrees()) * rotation).normalized();
    rb.tilted_ = std::abs(rb.tilt_.x) + std::abs(rb.tilt_.y) + std::abs(rb.tilt_.z) > 1e-6f;
}

void PhysicsWorld::Impl::syncBody(RigidBody& rb, float dt) {
    if (!rb.body_) buildBody(rb);
    asleep[rb.index_] = {rb.body_, false}; // synced: the write-back looks at it
    b2Body* body = rb.body_;
    const b2BodyType type = rb.isKinematic ? b2_kinematicBody : b2_dynamicBody;
    if (body->GetType() != type) {
        // Box2D drops the body's contacts on a type change; they begin again in the step.
        for (Collider* c : rb.colliders_) {
            forgetKinematicPairs(*c);
            endPairs(*c, Notify::Deferred);
        }
        const Mute mute(*this);
        setType(*body, type);
        rb.appliedMass_ = -1;
    }
    rb.appliedKinematic_ = rb.isKinematic;
    const Transform& t = rb.transform();
    const std::uint64_t v = rb.root_ ? t.version() : t.hierarchyVersion();
    if (v != rb.syncedVersion_) {
        // Game code wrote the transform: the body jumps there.
        const b2Vec2 p = toPlane(t.position());
        const float a = planeAngle(t.rotation());
        const bool usable = inRange(p) && std::isfinite(a);
        if (!usable && body->IsEnabled()) {
            poseUsable(rb, p, a); // says so, once while it is out there
            body->SetEnabled(false);
            layoutChanged(false);
            layoutChanged(true);
        }
        if (usable) {
            body->SetTransform(p, a);
            if (!body->IsEnabled()) {
                body->SetEnabled(true);
                layoutChanged(false);
                layoutChanged(true);
            }
        }
        body->SetAwake(true);
        rb.lastX_ = body->GetPosition().x;
        rb.lastY_ = body->GetPosition().y;
        rb.lastAngle_ = body->GetAngle();
        rb.syncedVersion_ = v;
        rb.teleported_ = true;
        rb.root_ = !rb.gameObject().parent();
        keepTilt(rb, t.rotation());
        for (Collider* c : rb.colliders_) // their scale may have changed with it
            markDirty(*c);
    }
    if (!rb.watching_) watch(rb); // moved to another parent since the last step
    body->SetLinearDamping(std::max(0.0f, rb.drag));
    body->SetAngularDamping(std::max(0.0f, rb.angularDrag));
    rb.appliedDrag_ = rb.drag;
    rb.appliedAngularDrag_ = rb.angularDrag;
    if (rb.mass != rb.appliedMass_) applyMass(rb);

    if (rb.hasMoveTarget_ || rb.hasRotateTarget_) {
        const b2Vec2 p = rb.hasMoveTarget_ ? toPlane(rb.moveTarget_) : body->GetPosition();
        const float turn =
            rb.hasRotateTarget_ ? wrapPi(planeAngle(rb.rotateTarget_) - body->GetAngle()) : 0.0f;
        rb.hasMoveTarget_ = rb.hasRotateTarget_ = false;
        const b2Vec2 d = p - body->GetPosition();
        if (!body->IsEnabled() || !inRange(p) || !std::isfinite(turn)) {
            // A move out of range, or of a body switched off: the body stays where it is.
            if (body->IsEnabled()) poseUsable(rb, p, turn);
        } else if (rb.isKinematic && d.Length() <= kMaxDriveMetres) {
            // Drive there over the step, so that what lies between is swept and pushed.
            const b2Vec2 v0 = body->GetLinearVelocity();
            rb.restoreLinear_[0] = v0.x;
            rb.restoreLinear_[1] = v0.y;
            rb.restoreAngular_ = body->GetAngularVelocity();
            rb.restoreVelocity_ = true;
            body->SetLinearVelocity((1.0f / dt) * d);
            body->SetAngularVelocity(turn / dt);
            body->SetAwake(true);
        } else {
            body->SetTransform(p, body->GetAngle() + turn);
            body->SetAwake(true);
        }
    }
}

void PhysicsWorld::Impl::syncCollider(Collider& c) {
    if (!c.fixture_) {
        buildFixture(c);
        return;
    }
    if (c.trigger_ != c.appliedTrigger_) {
        // A pair changes kind: its solid contact ends and a trigger one begins, or back.
        dropFixture(c, Notify::Deferred);
        buildFixture(c);
        return;
    }
    RigidBody* rb = c.rigidbody_;
    const std::uint64_t v = rb        ? chainVersion(c, *rb)
                            : c.root_ ? c.transform().version()
                                      : c.transform().hierarchyVersion();
    const bool moved = v != c.syncedVersion_;
    if (moved && findBody(c) != rb) {
        // Moved under another body, or out from under its own.
        dropFixture(c, Notify::Deferred);
        buildFixture(c);
        return;
    }
    if (!c.watching_) watch(c); // moved to another parent since the last step
    const bool rescaled =
        (moved || (rb && rb->teleported_)) && c.transform().lossyScale() != c.appliedScale_;
    // A box written with what it had (or the same NaN) keeps its fixture as it is.
    const bool reshaped =
        c.shapeChanged() && !(c.center_ == c.appliedCenter_ && c.size_ == c.appliedSize_);
    if (!moved && !rescaled && !reshaped) return;
    placeFixture(c);
    c.syncedVersion_ = v;
    c.root_ = !c.gameObject().parent();
}

// ---------------------------------------------------------------- [SECTION] Kinematic triggers

// Box2D makes contacts only where a dynamic body takes part, yet a kinematic car must
// still set off a static trigger. These pairs are found by querying around each
// kinematic body before the step, so their events line up with Box2D's.
//
// A collider whose body stands where it stood at the last pass, and of whose partners
// (triggers for a solid one, solid fixtures for a trigger; on static or kinematic bodies)
// none was built, moved, reshaped or taken away since, overlaps just what it overlapped
// then: its pairs are kept without a query. Most of a town's standing traffic is that.
void PhysicsWorld::Impl::updateKinematicPairs() {
    ++kinematicStamp;
    if (kinematicBodies == 0 && kinematicPairs.empty()) return;
    auto live = [](const RigidBody& rb) {
        return rb.isKinematic && rb.body_ && rb.body_->GetType() == b2_kinematicBody &&
               rb.body_->IsEnabled();
    };
    // Kinematic bodies that moved since the last pass move their colliders' kind.
    for (RigidBody* rb : world.bodies_) {
        if (!live(*rb)) continue;
        const b2Transform& xf = rb->body_->GetTransform();
        const float at[4] = {xf.p.x, xf.p.y, xf.q.s, xf.q.c};
        if (rb->kinematicSeen_ && std::memcmp(at, rb->kinematicAt_, sizeof at) == 0) continue;
        std::memcpy(rb->kinematicAt_, at, sizeof at);
        rb->kinematicSeen_ = true;
        for (Collider* c : rb->colliders_) {
            layoutChanged(c->appliedTrigger_);
            c->kinematicStep_ = 0; // queried afresh
        }
    }
    bool kept = false;
    for (RigidBody* rb : world.bodies_) {
        if (!live(*rb)) continue;
        for (Collider* c : rb->colliders_) {
            const std::uint64_t partners = layout[c->appliedTrigger_ ? 0 : 1];
            const bool same = c->kinematicStep_ != 0 && c->kinematicStep_ + 1 == kinematicStamp &&
                              c->kinematicLayout_ == partners;
            c->kinematicStep_ = kinematicStamp;
            if (same) {
                c->kinematicKept_ = true;
                kept = true;
                continue;
            }
            c->kinematicKept_ = false;
            findPairs(*c, rb->body_->GetTransform());
            c->kinematicLayout_ = partners;
        }
    }
    querying = nullptr;
    if (kept)
        for (KinematicPair& p : kinematicPairs)
            if (p.a->kinematicKept_ && p.a->kinematicStep_ == kinematicStamp)
                p.stamp = kinematicStamp;
    for (std::size_t i = 0; i < kinematicPairs.size();) {
        if (kinematicPairs[i].stamp == kinematicStamp) {
            ++i;
            continue;
        }
        queueTrigger(EventKind::TriggerExit, *kinematicPairs[i].a, *kinematicPairs[i].b);
        kinematicPairs[i] = kinematicPairs.back();
        kinematicPairs.pop_back();
    }
}

// A moving collider's partners are looked for in a box a little larger than its own
// (kinematicReach_), once; while its box stays inside that one and no partner of its kind
// changed, the fixtures found then are all it can overlap, and are tested in the order the
// query gave them. Only an order among new pairs matters (their enters are queued in it),
// and a tree's order can change as other proxies move: with two or more new pairs in one
// step, the broad phase is asked again, so the enters come as a query finds them.
void PhysicsWorld::Impl::findPairs(Collider& c, const b2Transform& xf) {
    b2AABB box;
    c.fixture_->GetShape()->ComputeAABB(&box, xf, 0);
    const std::uint64_t partners = layout[c.appliedTrigger_ ? 0 : 1];
    const float* reach = c.kinematicReach_;
    const bool inside = c.kinematicReachKnown_ && c.kinematicLayout_ == partners &&
                        reach[0] <= box.lowerBound.x && reach[1] <= box.lowerBound.y &&
                        reach[2] >= box.upperBound.x && reach[3] >= box.upperBound.y;
    if (!inside) {
        constexpr float kReach = 1.0f; // metres around the box
        b2AABB around;
        around.lowerBound = box.lowerBound - b2Vec2(kReach, kReach);
        around.upperBound = box.upperBound + b2Vec2(kReach, kReach);
        c.kinematicReach_[0] = around.lowerBound.x;
        c.kinematicReach_[1] = around.lowerBound.y;
        c.kinematicReach_[2] = around.upperBound.x;
        c.kinematicReach_[3] = around.upperBound.y;
        c.kinematicReachKnown_ = true;
        if (c.candidates_.capacity() == 0) c.candidates_.reserve(16);
        c.candidates_.clear();
        querying = &c;
        gathering = true;
        b2.QueryAABB(this, around);
        gathering = false;
    }
    int fresh = 0;
    for (b2Fixture* f : c.candidates_) {
        if (!b2TestOverlap(f->GetAABB(0), box) || !overlaps(c, f)) continue;
        const Collider* o = colliderOf(f);
        bool known = false;
        for (const KinematicPair& p : kinematicPairs)
            known = known || (p.a == &c && p.b == o);
        fresh += !known;
    }
    querying = &c;
    if (fresh >= 2) {
        b2.QueryAABB(this, box);
        return;
    }
    for (b2Fixture* f : c.candidates_)
        if (b2TestOverlap(f->GetAABB(0), box) && overlaps(c, f)) pairWith(c, *colliderOf(f));
}

// Whether the query's fixture can pair with c at all (Box2D reports pairs with a dynamic
// body itself; a kinematic pair is found from the side that sorts first).
bool PhysicsWorld::Impl::candidate(const Collider& c, b2Fixture* fixture) const {
    const Collider* o = colliderOf(fixture);
    if (!o || o == &c) return false;
    b2Fixture* own = c.fixture_;
    const b2Body* ob = fixture->GetBody();
    if (ob == own->GetBody() || ob->GetType() == b2_dynamicBody) return false;
    if (ob->GetType() == b2_kinematicBody && !std::less<const Collider*>()(&c, o)) return false;
    return own->IsSensor() != fixture->IsSensor(); // one trigger, one solid
}

bool PhysicsWorld::Impl::overlaps(const Collider& c, b2Fixture* fixture) const {
    b2Fixture* own = c.fixture_;
    return b2TestOverlap(own->GetShape(), 0, fixture->GetShape(), 0, own->GetBody()->GetTransform(),
                         fixture->GetBody()->GetTransform());
}

void PhysicsWorld::Impl::pairWith(Collider& c, Collider& o) {
    for (KinematicPair& p : kinematicPairs)
        if (p.a == &c && p.b == &o) {
            p.stamp = kinematicStamp;
            return;
        }
    kinematicPairs.push_back({&c, &o, kinematicStamp});
    queueTrigger(EventKind::TriggerEnter, c, o);
}

bool PhysicsWorld::Impl::ReportFixture(b2Fixture* fixture) {
    Collider* c = querying;
    if (!c || !candidate(*c, fixture)) return true;
    if (gathering) {
        c->candidates_.push_back(fixture);
        return true;
    }
    if (overlaps(*c, fixture)) pairWith(*c, *colliderOf(fixture));
    return true;
}

void PhysicsWorld::Impl::forgetKinematicPairs(const Collider& c) {
    std::erase_if(kinematicPairs, [&](const KinematicPair& p) { return p.a == &c || p.b == &c; });
}

void PhysicsWorld::Impl::queueTrigger(EventKind kind, Collider& a, Collider& b) {
    QueuedEvent& e = events.emplace_back();
    e.kind = kind;
    e.a = Handle<Collider>(&a);
    e.b = Handle<Collider>(&b);
}

// ---------------------------------------------------------------- [SECTION] After the step

namespace {
// The rotation about +y for a Box2D rotation (heading = -angle), from the sine and cosine
// Box2D already holds, by the half-angle formulas: no trigonometry per body per step.
Quat headingOf(const b2Rot& q) {
    const float w = std::sqrt(std::max(0.0f, 0.5f * (1.0f + q.c)));
    if (w < 1e-3f) return {0, 1, 0, 0}; // turned half round
    return {0, -q.s / (2.0f * w), 0, w};
}
} // namespace

void PhysicsWorld::Impl::writeBack() {
    for (std::size_t i = 0; i < world.bodies_.size(); ++i) {
        // A body asleep since the last write-back, not synced since, still shows where it is.
        const Rest rest = asleep[i];
        b2Body* body = rest.body;
        if (!body || (rest.asleep && !body->IsAwake())) continue;
        RigidBody* rb = world.bodies_[i];
        asleep[i].asleep = !body->IsAwake();
        if (rb->restoreVelocity_) {
            body->SetLinearVelocity({rb->restoreLinear_[0], rb->restoreLinear_[1]});
            body->SetAngularVelocity(rb->restoreAngular_);
            rb->restoreVelocity_ = false;
        }
        const b2Vec2 p = body->GetPosition();
        const float a = body->GetAngle();
        if (p.x == rb->lastX_ && p.y == rb->lastY_ && a == rb->lastAngle_) continue;
        Transform& t = rb->transform();
        const bool root = rb->root_;
        rb->writingBack_ = true; // the body is where it shows: no resync
        if (root)
            t.setLocalPosition({p.x, t.localPosition().y, p.y});
        else
            t.setPosition(fromPlane(p, t.position().y));
        if (a != rb->lastAngle_) {
            const Quat heading = headingOf(body->GetTransform().q);
            const Quat r = rb->tilted_ ? heading * rb->tilt_ : heading;
            if (root)
                t.setLocalRotation(r);
            else
                t.setRotation(r);
        }
        rb->writingBack_ = false;
        rb->lastX_ = p.x;
        rb->lastY_ = p.y;
        rb->lastAngle_ = a;
        rb->syncedVersion_ = root ? t.version() : t.hierarchyVersion();
    }
}

void PhysicsWorld::Impl::collectStays() {
    stays.clear();
    for (b2Contact* c = b2.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching()) continue;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor()) continue;
        stays.push_back({colliderOf(fa), colliderOf(fb)});
    }
    for (const KinematicPair& p : kinematicPairs)
        stays.push_back({p.a, p.b});
}

// ---------------------------------------------------------------- [SECTION] PhysicsWorld

PhysicsWorld::PhysicsWorld(PhysicsWorldDef def) : def_(def), impl_(std::make_unique<Impl>(*this)) {
    colliders_.reserve(4096); // colliders switched on in play join without allocating
    bodies_.reserve(256);
    Impl::Watch::prefill(1024);
}

PhysicsWorld::~PhysicsWorld() {
    if (!colliders_.empty() || !bodies_.empty()) {
        // Live colliders mean a live engine that still calls this system: unhook it.
        Engine& engine =
            colliders_.empty() ? bodies_.front()->engine() : colliders_.front()->engine();
        Log::error("PhysicsWorld destroyed while its colliders are live; declare it before the "
                   "engine so that it outlives the scene");
        engine.removeSystem(*this);
        if (engine.service<PhysicsWorld>() == this) engine.setService<PhysicsWorld>(nullptr);
    }
    while (!colliders_.empty())
        removeCollider(*colliders_.back(), false);
    while (!bodies_.empty())
        removeBody(*bodies_.back(), false);
}

void PhysicsWorld::forEachBody(const std::function<void(const PhysicsBodyState&)>& visit) const {
    for (const b2Body* b = impl_->b2.GetBodyList(); b; b = b->GetNext()) {
        const b2Vec2 p = b->GetPosition();
        const b2Vec2 v = b->GetLinearVelocity();
        visit({p.x, p.y, v.x, v.y, b->GetAngle(), b->GetAngularVelocity()});
    }
}

void PhysicsWorld::physicsStep(float dt) {
    if (stepping_) {
        Log::error("PhysicsWorld: a physics step was started from inside a physics event; "
                   "ignored");
        return;
    }
    if (!(dt > 0)) return;
    stepping_ = true;
    Impl& w = *impl_;
    // Nothing runs game code before deliverDeferred, so the lists hold still.
    w.syncDirty(dt);
    w.deliverDeferred();
    w.updateKinematicPairs();

    w.b2.Step(dt, def_.velocityIterations, def_.positionIterations);

    w.writeBack();
    if (w.planHolds()) {
        w.runPlan();
    } else {
        w.planKept = false;
        w.collectStays();
        w.dispatch();
    }
    stepping_ = false;
}

void PhysicsWorld::sceneUnloading(Scene& scene) {
    // The scene's objects go without exit events; pairs with persistent colliders end
    // silently too.
    ++impl_->unloads;
    impl_->events.clear();
    impl_->stays.clear();
    impl_->planKept = false;
    impl_->deferred.clear();
    for (std::size_t i = colliders_.size(); i-- > 0;)
        if (i < colliders_.size() && colliders_[i]->gameObject().scene() == &scene)
            removeCollider(*colliders_[i], false);
    for (std::size_t i = bodies_.size(); i-- > 0;)
        if (i < bodies_.size() && bodies_[i]->gameObject().scene() == &scene)
            removeBody(*bodies_[i], false);
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.world_) return;
    c.world_ = this;
    c.index_ = colliders_.size();
    colliders_.push_back(&c);
    Impl::markDirty(c);
}

void PhysicsWorld::removeCollider(Collider& c, bool notify) {
    if (c.world_ != this) return;
    impl_->forgetDirty(c);
    // Leave the list first: an exit handler may enable the collider again.
    Collider* last = colliders_.back();
    colliders_[c.index_] = last;
    last->index_ = c.index_;
    colliders_.pop_back();
    c.world_ = nullptr;
    impl_->dropFixture(c, notify ? Notify::Now : Notify::Silent);
}

void PhysicsWorld::addBody(RigidBody& rb) {
    if (rb.world_) return;
    rb.world_ = this;
    rb.index_ = bodies_.size();
    bodies_.push_back(&rb);
    impl_->asleep.push_back({rb.body_, false});
    Impl::markDirty(rb);
}

void PhysicsWorld::bodyChanged(RigidBody& rb) {
    Impl::markDirty(rb);
}

void PhysicsWorld::colliderChanged(Collider& c) {
    Impl::markDirty(c);
}

void PhysicsWorld::removeBody(RigidBody& rb, bool notify) {
    if (rb.world_ != this) return;
    impl_->forgetDirty(rb);
    RigidBody* last = bodies_.back();
    bodies_[rb.index_] = last;
    impl_->asleep[rb.index_] = impl_->asleep.back();
    impl_->asleep.pop_back();
    last->index_ = rb.index_;
    bodies_.pop_back();
    rb.world_ = nullptr;
    impl_->dropBody(rb, notify ? Notify::Now : Notify::Silent);
}

} // namespace kb

// ---------------------------------------------------------------- [SECTION] Box2D's clock
//
// b2World::Step times each of its phases and every island it solves for b2World::GetProfile,
// which nothing here reads: six clock reads per island, and each moving kinematic car is an
// island of its own, so a town with a hundred cars read the clock over six hundred times a
// step (a sixth of a "Day" frame). The library calls its timer through its procedure linkage
// table, so these definitions, linked into the program with the world, take the place of its
// own: the profile stays at zero and nothing else changes.

b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const {
    return 0;
}
