/*
 * World poses are computed on demand by walking up the parent chain, and edits to the object tree,
 * to behaviours and to their timers are passed on to the engine. Each object is owned by one
 * unique_ptr in its parent's, its scene's or the engine's list, with a raw-pointer view beside it
 * that searches and indexing use; setParent moves both together. Behaviours hand scheduling and
 * coroutines to the engine and find operations by name in per-class tables, which are linked from
 * derived class to base.
 */
#include "core/engine.h"
#include "core/log.h"

#include <algorithm>

namespace kb {

// ---------------------------------------------------------------- Transform

namespace {
// One counter for all transforms, so a new stamp is higher than every earlier one, whichever
// transform it was given to.
std::uint64_t gTransformStamp = 0;
}

void Transform::stamp() {
    version_ = ++gTransformStamp;
    // Called after version_ is set, so the watcher already sees the new number.
    if (watcher_) watcher_->transformWritten(*this);
}

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform : nullptr;
}

// The highest stamp on the way to the root. With 4 here, 9 on the parent and 7 above it the result
// is 9; a later stamp on any of the three exceeds 9, so comparing one number reveals a change
// anywhere in the chain.
std::uint64_t Transform::hierarchyVersion() const {
    std::uint64_t v = version_;
    for (const Transform* t = parent(); t; t = t->parent())
        v = std::max(v, t->version_);
    return v;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parent();
    setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    // Normalising at each level keeps rounding errors from building up down a deep tree.
    return p ? (p->rotation() * localRotation_).normalized() : localRotation_;
}

void Transform::setRotation(Quat world) {
    const Transform* p = parent();
    // Quat::inverse only flips the signs of x, y and z, which is an inverse for unit quaternions
    // alone, so what is stored must have length 1.
    setLocalRotation(p ? (p->rotation().inverse() * world).normalized() : world.normalized());
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    // A product per axis that ignores rotations between the levels, so a stretched parent above a
    // turned child yields no skew.
    return p ? scale(p->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    // Scale, then rotate, then move. With position (10, 0, 0), yaw 90 and scale 2, the local point
    // (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (12, 0, 0).
    return position() + rotation().rotate(scale(lossyScale(), local));
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const Vec3 s = lossyScale();
    const Vec3 r = rotation().inverse().rotate(world - position());
    // An axis scaled to zero cannot be undone; it gives 0 instead of an infinity or NaN that would
    // spread into stored positions.
    auto div = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : 0.0f; };
    return {div(r.x, s.x), div(r.y, s.y), div(r.z, s.z)};
}

void Transform::lookAt(Vec3 worldTarget) {
    const Vec3 d = worldTarget - position();
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // A target at the object's own position gives no direction, so the rotation stays as it was.
    if (flat < 1e-6f && std::abs(d.y) < 1e-6f) return;
    const float yaw = std::atan2(d.x, d.z) * kRadToDeg;
    // Negated because a positive turn about x tips +z downward: a target one up and one ahead
    // needs a pitch of -45.
    const float pitch = -std::atan2(d.y, flat) * kRadToDeg;
    setRotation(Quat::euler(pitch, yaw, 0));
}

int Transform::childCount() const {
    return owner_.childCount();
}

Transform* Transform::child(int index) const {
    GameObject* c = owner_.child(index);
    return c ? &c->transform : nullptr;
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(Engine& engine, Scene* scene, std::string n)
    : name(std::move(n)), engine_(&engine), scene_(scene) {
    id_ = ObjectRegistry::acquire(this);
}

GameObject::~GameObject() {
    // Released first, so handles to this object already read as empty while its behaviours and
    // children are torn down.
    ObjectRegistry::release(id_);
    // Children and behaviours go with their unique_ptrs; their ids are released there.
    behaviours_.clear();
    // After the behaviours, whose destructors therefore still run with the child objects alive.
    children_.clear();
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    engine_->objectActivated(*this);
}

GameObject* GameObject::child(int index) const {
    if (index < 0 || index >= int(childView_.size())) return nullptr;
    return childView_[std::size_t(index)];
}

int GameObject::siblingIndex() const {
    // The same three owners as in setParent: the parent, else the scene, else the engine's
    // persistent objects.
    const auto& siblings = parent_  ? parent_->childView_
                           : scene_ ? scene_->rootView_
                                    : engine_->persistentObjects();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? -1 : int(it - siblings.begin());
}

// Walks down one name at a time, relative to this object: "door/handle" takes the child "door",
// then its child "handle". The first child with a matching name is followed without backtracking,
// so a second "door" is not tried. An empty path returns this object.
GameObject* GameObject::find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (const GameObject* c : at->childView_)
            if (c->name == part) {
                next = c;
                break;
            }
        at = next;
    }
    return const_cast<GameObject*>(at);
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name : name;
}

namespace {
// Moves the unique_ptr of `object` out of `from` (and its view).
std::unique_ptr<GameObject> takeFrom(std::vector<std::unique_ptr<GameObject>>& from,
                                     std::vector<GameObject*>& view, GameObject* object) {
    std::unique_ptr<GameObject> out;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == object) {
            // Ownership leaves the list before the erase, which would otherwise destroy the
            // object.
            out = std::move(*it);
            from.erase(it);
            break;
        }
    view.erase(std::remove(view.begin(), view.end(), object), view.end());
    return out;
}

void setSceneOfTree(GameObject& root, Scene* scene, void (*assign)(GameObject&, Scene*)) {
    assign(root, scene);
    for (GameObject* c : root.children())
        setSceneOfTree(*c, scene, assign);
}
} // namespace

void GameObject::setParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Starts at newParent itself, so making an object its own parent is refused too; a cycle would
    // make every walk to the root endless.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            Log::error("setParent: '" + path() + "' cannot become a child of its own descendant");
            return;
        }
    // Read before parent_ changes, since the world pose is derived from the parent chain.
    const Vec3 worldPos = transform.position();
    const Quat worldRot = transform.rotation();

    std::unique_ptr<GameObject> self;
    if (parent_)
        self = takeFrom(parent_->children_, parent_->childView_, this);
    else if (scene_)
        self = takeFrom(scene_->roots_, scene_->rootView_, this);
    else
        self = takeFrom(engine_->persistent_, engine_->persistentView_, this);
    if (!self) return;

    parent_ = newParent;
    // Without a new parent the object becomes a root of the scene it is in, or stays persistent if
    // it has none.
    Scene* targetScene = newParent ? newParent->scene_ : scene_;
    if (newParent) {
        newParent->childView_.push_back(this);
        newParent->children_.push_back(std::move(self));
    } else if (targetScene) {
        targetScene->rootView_.push_back(this);
        targetScene->roots_.push_back(std::move(self));
    } else {
        engine_->persistentView_.push_back(this);
        engine_->persistent_.push_back(std::move(self));
    }
    if (targetScene != scene_)
        setSceneOfTree(*this, targetScene, [](GameObject& o, Scene* s) { o.scene_ = s; });

    // Only position and rotation are kept. The local scale is untouched, so the world scale
    // follows the new parent.
    if (worldPositionStays) {
        transform.setPosition(worldPos);
        transform.setRotation(worldRot);
    }
    // Needed even when the local values stay the same: moving from a parent stamped 9 to one
    // stamped 3 could otherwise lower hierarchyVersion or leave it equal, though the world pose
    // changed.
    transform.stamp();
    engine_->objectActivated(*this);
}

void GameObject::attach(std::unique_ptr<Behaviour> behaviour, std::uint8_t passes, bool hearsStay) {
    Behaviour::receiversChanged();
    behaviour->owner_ = this;
    behaviour->passes_ = passes;
    behaviour->hearsStay_ = hearsStay;
    (void)behaviour->operations(); // its class's table is built now, not when first used in play
    // Taken before the move empties the unique_ptr; the behaviour itself stays at the same
    // address.
    Behaviour& b = *behaviour;
    behaviours_.push_back(std::move(behaviour));
    // Last, so the engine meets a behaviour that has its owner, its flags and its place in the
    // list.
    engine_->behaviourAdded(b);
}

const GameObject* fieldObjectOf(const Behaviour* b) {
    return b ? &b->gameObject() : nullptr;
}

// ---------------------------------------------------------------- Behaviour

namespace {
const OperationTable& behaviourTable() {
    static const OperationTable t{"Behaviour", {}};
    return t;
}
} // namespace

Behaviour::Behaviour() {
    id_ = ObjectRegistry::acquire(this);
}

Behaviour::~Behaviour() {
    receiversChanged();
    ObjectRegistry::release(id_);
}

const OperationTable& Behaviour::operations() const {
    return behaviourTable();
}

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    receiversChanged();
    // Before attach there is no owner and so no engine to tell; only the flag is set.
    if (owner_) owner_->engine_->behaviourEnabledChanged(*this);
}

void Behaviour::invoke(std::string_view operation, float delaySeconds) {
    // Looked up now, so a misspelt name is reported at the call and not when the delay has passed.
    const Operation* op = operations().find(operation, 0);
    if (!op) {
        Log::error(std::string(className()) + ".invoke: no operation '" + std::string(operation) +
                   "' without arguments is registered");
        return;
    }
    // A rate of -1 schedules a single run.
    engine().schedule(*this, *op, delaySeconds, -1);
}

void Behaviour::invokeRepeating(std::string_view operation, float delaySeconds, float rateSeconds) {
    const Operation* op = operations().find(operation, 0);
    if (!op) {
        Log::error(std::string(className()) + ".invokeRepeating: no operation '" +
                   std::string(operation) + "' without arguments is registered");
        return;
    }
    // Written as a negation so that NaN is caught as well.
    if (!(rateSeconds > 0)) {
        Log::error(std::string(className()) + ".invokeRepeating('" + std::string(operation) +
                   "'): the rate must be above 0; scheduled once instead");
        engine().schedule(*this, *op, delaySeconds, -1);
        return;
    }
    engine().schedule(*this, *op, delaySeconds, rateSeconds);
}

void Behaviour::cancelInvoke() {
    engine().cancelScheduled(*this, {});
}
void Behaviour::cancelInvoke(std::string_view operation) {
    if (operation.empty()) return; // an empty name names no operation; cancelInvoke() cancels all
    engine().cancelScheduled(*this, operation);
}
bool Behaviour::isInvoking() const {
    return engine().isScheduled(*this, {});
}
bool Behaviour::isInvoking(std::string_view operation) const {
    // An empty name would ask the engine about all operations, as the overload without arguments
    // does.
    return !operation.empty() && engine().isScheduled(*this, operation);
}

RoutineId Behaviour::startCoroutine(Routine routine) {
    return engine().startRoutine(*this, std::move(routine));
}
void Behaviour::stopCoroutine(RoutineId id) {
    engine().stopRoutine(*this, id);
}
void Behaviour::stopAllCoroutines() {
    engine().stopRoutines(*this);
}

// ---------------------------------------------------------------- OperationTable

OperationTable::OperationTable(std::string_view name, std::initializer_list<TableEntry> entries)
    : className(name) {
    for (const TableEntry& e : entries) {
        switch (e.kind) {
        case TableEntry::Kind::Op:
            operations.push_back(e.op);
            break;
        case TableEntry::Kind::Field:
            fields.push_back(e.field);
            break;
        case TableEntry::Kind::Instance:
            instance = e.instance;
            break;
        case TableEntry::Kind::Base:
            // Calling the function here makes the base table available before this one is
            // finished.
            base = e.base();
            break;
        }
    }
    // Compares only this class's own entries: the same name with another argument count is an
    // overload, and a match in a base table is an override. A duplicate is logged but kept, and
    // find returns the first.
    for (std::size_t i = 0; i < operations.size(); ++i)
        for (std::size_t j = i + 1; j < operations.size(); ++j)
            if (operations[i].name == operations[j].name &&
                operations[i].argc == operations[j].argc)
                Log::error(std::string(className) + ": operation '" +
                           std::string(operations[i].name) + "' is registered twice with " +
                           std::to_string(operations[i].argc) + " arguments");
}

const Operation* OperationTable::find(std::string_view name, int argc) const {
    // The most derived table comes first, so its entry hides a base entry with the same name and
    // argument count. A one-argument form does not hide a base form without arguments.
    for (const OperationTable* t = this; t; t = t->base)
        for (const Operation& op : t->operations)
            if (op.argc == argc && op.name == name) return &op;
    return nullptr;
}

std::vector<const Operation*> OperationTable::forms(std::string_view name) const {
    std::vector<const Operation*> out;
    // Collects every argument count, derived class first, including base entries that find would
    // hide.
    for (const OperationTable* t = this; t; t = t->base)
        for (const Operation& op : t->operations)
            if (op.name == name) out.push_back(&op);
    return out;
}

const Field* OperationTable::findField(std::string_view name) const {
    for (const OperationTable* t = this; t; t = t->base)
        for (const Field& f : t->fields)
            if (f.name == name) return &f;
    return nullptr;
}

std::string describeKinds(const Operation& op) {
    // Indexed by the numeric value of the kind, so the order here must match that enum. An int and
    // a float give "(int, float)"; no arguments give "()".
    static const char* names[] = {"int", "float", "string", "bool"};
    std::string s = "(";
    for (int i = 0; i < op.argc; ++i) {
        if (i) s += ", ";
        s += names[int(op.kinds[std::size_t(i)])];
    }
    return s + ")";
}

} // namespace kb
