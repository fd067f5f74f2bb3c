// The pedestrian: a walk along a PathMover's path, and the registry traffic reads.

#include "vehicle/pedestrian.h"

#include "core/engine.h"
#include "core/log.h"
#include "path/path_mover.h"
#include "physics/box_collider.h"
#include "physics/rigid_body.h"

#include <algorithm>

namespace kb {

// Runs a walk from startMoving, which hands the speed and a callback to the PathMover on the same
// object, to finished, which marks the arrival and calls onArrived. Enabling and disabling keep
// the shared live_ list current. buildPedestrian puts the whole object together.
KB_REGISTER(Pedestrian, KB_OP(startMoving), KB_FIELD(walkSpeed))

PathMover* Pedestrian::mover() const {
    return gameObject().getComponent<PathMover>();
}

void Pedestrian::awake() {
    if (PathMover* m = mover()) m->onFinished = [this] { finished(); };
}

void Pedestrian::onEnable() {
    if (std::find(live_.begin(), live_.end(), this) == live_.end()) live_.push_back(this);
}

void Pedestrian::onDisable() {
    std::erase(live_, this);
}

Pedestrian::~Pedestrian() {
    // Erasing an absent entry does nothing, so this may follow onDisable; it keeps a dead pointer
    // out of live_.
    std::erase(live_, this);
}

void Pedestrian::startMoving() {
    PathMover* m = mover();
    if (!m) {
        if (!warned_)
            Log::warning("Pedestrian: " + gameObject().path() +
                         " has no PathMover; it cannot walk");
        warned_ = true;
        return;
    }
    if (m->isMoving()) return;
    arrived_ = false;
    m->speed = walkSpeed;
    // Set again because a PathMover added after awake would not have the callback yet.
    m->onFinished = [this] { finished(); };
    m->startMoving();
}

bool Pedestrian::walking() const {
    const PathMover* m = mover();
    return m && m->isMoving();
}

void Pedestrian::finished() {
    if (arrived_) return;
    // Set before the call, so a startMoving made inside onArrived is not overwritten afterwards.
    arrived_ = true;
    if (onArrived) onArrived(*this);
}

GameObject& buildPedestrian(Scene& scene, GameObject* parent, std::vector<Vec3> path,
                            std::string name) {
    GameObject& o = scene.createObject(std::move(name), parent);
    o.tag = "Car";
    if (!path.empty()) o.transform.setPosition(path.front());
    auto& body = o.addComponent<RigidBody>();
    body.isKinematic = true;
    body.mass = 70;
    auto& shape = o.addComponent<BoxCollider>();
    shape.setSize({0.6f, 1.8f, 0.5f});
    auto& mover = o.addComponent<PathMover>();
    // Empties path, so its first point has to be read before this.
    mover.setPath(std::move(path));
    o.addComponent<Pedestrian>();
    return o;
}

} // namespace kb
