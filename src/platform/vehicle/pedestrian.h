#pragma once
// A pedestrian that walks a path across a crossing when it is released. It sits on an
// object tagged "Car" (the tag the crossing's far-side volume and the player's car know
// pedestrians by) with a kinematic RigidBody and a solid BoxCollider, so the player's car
// meets it as a civilian, and next to a PathMover that carries the walk. Traffic cars see
// walking and standing pedestrians alike as something they must not drive into.
//
//   GameObject& p = buildPedestrian(scene, &people, {{0, 0, -5}, {0, 0, 5}});
//   p.getComponent<Pedestrian>()->onArrived = [&](Pedestrian&) { ... };
//   p.getComponent<Pedestrian>()->startMoving();

#include "core/object.h"

#include <functional>
#include <string>
#include <vector>

namespace kb {

class PathMover;

class Pedestrian : public Behaviour {
    KB_BEHAVIOUR(Pedestrian)
public:
    float walkSpeed = 1.4f;                     // m/s along the path
    float width = 0.6f;                         // m, the footprint traffic keeps clear of
    float depth = 0.5f;                         // m
    std::function<void(Pedestrian&)> onArrived; // at the end of the path, once per walk

    // Walks the path from its first point; a walk in progress goes on unchanged. Without
    // a PathMover on the object, or with a path of fewer than two points, it is refused
    // with a log line.
    void startMoving();
    bool walking() const;
    bool arrived() const { return arrived_; }

    // The pedestrians live now (active and enabled), for the traffic's picture of the road.
    static const std::vector<Pedestrian*>& live() { return live_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    ~Pedestrian() override;

private:
    PathMover* mover() const;
    void finished();

    bool arrived_ = false;
    bool warned_ = false;
    static inline std::vector<Pedestrian*> live_;
};

// Builds a pedestrian under parent standing at the path's first point: tag "Car", a
// kinematic RigidBody, a BoxCollider, a PathMover along `path` and a Pedestrian.
GameObject& buildPedestrian(Scene& scene, GameObject* parent, std::vector<Vec3> path,
                            std::string name = "Pedestrian");

} // namespace kb
