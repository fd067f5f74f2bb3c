// What the autopilot's driver sees: the target and its box, the route, what is ahead on
// it and the traffic at the next crossing (see autopilot_perception.h).

#include "app/autopilot_perception.h"

#include "core/core.h"
#include "modes/classic_parking_spot.h"
#include "modes/neon_finish.h"
#include "physics/box_collider.h"
#include "play/arrow_manager.h"
#include "play/driving_gameplay_mission.h"
#include "vehicle/traffic_spawner.h"
#include "vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

namespace kb {
namespace {

using pilot::CarFrame;
using pilot::flat;
using pilot::flatUnit;
using pilot::frameOf;

constexpr float kObstacleScanSeconds = 0.5f;
constexpr float kBoxRescanSeconds = 1.0f;

bool boxState(const Behaviour* box, bool& inside, bool& parked) {
    if (const auto* c = dynamic_cast<const ClassicParkingSpot*>(box)) {
        inside = c->inside;
        parked = c->isCarParked;
        return true;
    }
    if (const auto* n = dynamic_cast<const NeonFinish*>(box)) {
        inside = n->inside;
        parked = n->isCarParked;
        return true;
    }
    return false;
}

void collectBoxes(GameObject& o, std::vector<Handle<Behaviour>>& out) {
    for (auto& b : o.behaviours()) {
        Behaviour* raw = b.get();
        if (!raw->destroyed() &&
            (dynamic_cast<ClassicParkingSpot*>(raw) || dynamic_cast<NeonFinish*>(raw)))
            out.emplace_back(raw);
    }
    for (GameObject* c : o.children())
        collectBoxes(*c, out);
}

bool isObstacleTag(const std::string& tag) {
    return tag == "TrafficCar" || tag == "Car" || tag == "Bcycle";
}

void collectObstacles(GameObject& o, const GameObject& self, std::vector<Handle<GameObject>>& out) {
    if (&o == &self || !o.activeInHierarchy()) return;
    if (isObstacleTag(o.tag)) {
        out.emplace_back(&o);
        return; // a car's own parts are the car
    }
    for (GameObject* c : o.children())
        collectObstacles(*c, self, out);
}

// What `object` is as a target: a checkpoint with the next one as its preview, or a box
// with the side it is entered from.
bool acquire(GameObject* object, const VehicleController& car, AutopilotTarget& out) {
    out = AutopilotTarget{};
    if (!object) return false;
    out.object = object;
    const CarFrame cf = frameOf(car);

    Behaviour* box = object->getComponentInChildren<ClassicParkingSpot>(true);
    if (!box) box = object->getComponentInChildren<NeonFinish>(true);
    if (!box) {
        out.kind = AutopilotTargetKind::Waypoint;
        out.center = flat(object->transform.position());
        if (GameObject* parent = object->parent()) {
            const int next = object->siblingIndex() + 1;
            if (next < parent->childCount() && parent->child(next)->activeSelf())
                out.preview = parent->child(next);
        }
        return true;
    }

    out.box = box;
    const Transform& t = box->transform();
    const BoxCollider* collider = box->gameObject().getComponent<BoxCollider>();
    const Vec3 scale = t.lossyScale();
    Vec3 size = collider ? collider->size() : Vec3{2.5f, 1, 5};
    size = {std::fabs(size.x * scale.x), std::fabs(size.y * scale.y), std::fabs(size.z * scale.z)};
    out.center = flat(collider ? t.transformPoint(collider->center()) : t.position());
    const Vec3 ax = flatUnit(t.right());
    const Vec3 az = flatUnit(t.forward());

    const auto* classic = dynamic_cast<const ClassicParkingSpot*>(box);
    const GameObject* gate = classic ? classic->reverseParkingCheckingCollider : nullptr;
    const bool reverse = classic && classic->isReverseParkingSpot;
    const Vec3 toCar = cf.position - out.center;
    if (reverse && gate) {
        // The gate stands in the mouth: the open side is the box axis nearest to it.
        const Vec3 g = flat(gate->transform.position()) - out.center;
        const Vec3 axes[4] = {ax, ax * -1.0f, az, az * -1.0f};
        const float halves[4] = {size.x * 0.5f, size.x * 0.5f, size.z * 0.5f, size.z * 0.5f};
        int best = 0;
        for (int i = 1; i < 4; ++i)
            if (dot(g, axes[i]) > dot(g, axes[best])) best = i;
        out.entry = axes[best];
        out.halfLength = halves[best];
    } else {
        // A car parks along the box's long side, entering from the side it comes from.
        const bool alongZ = size.z >= size.x;
        out.entry = alongZ ? az : ax;
        out.halfLength = (alongZ ? size.z : size.x) * 0.5f;
        if (dot(toCar, out.entry) < 0) out.entry = out.entry * -1.0f;
    }
    out.side = Vec3{out.entry.z, 0, -out.entry.x};
    if (dot(toCar, out.side) < 0) out.side = out.side * -1.0f;
    out.kind = reverse ? AutopilotTargetKind::ReverseBox : AutopilotTargetKind::Box;
    return true;
}

} // namespace

void AutopilotPerception::reset() {
    target_ = AutopilotTarget{};
    obstacles_.clear();
    obstaclesScannedAt_ = -1000000;
    boxes_.clear();
    boxesScannedAt_ = -1000000;
}

// ------------------------------------------------------------------------- target

GameObject* AutopilotPerception::nearestEnabledBox(Scene* scene, Vec3 from) {
    if (clock_.step - boxesScannedAt_ >= clock_.steps(kBoxRescanSeconds)) {
        boxesScannedAt_ = clock_.step;
        boxes_.clear(); // keeps its capacity: no allocation once the scene is known
        if (scene)
            for (GameObject* root : scene->roots())
                collectBoxes(*root, boxes_);
    }
    GameObject* best = nullptr;
    float bestDistance = 0;
    for (const Handle<Behaviour>& h : boxes_) {
        Behaviour* b = h.get();
        if (!b || !b->isActiveAndEnabled()) continue;
        bool inside = false, parked = false;
        boxState(b, inside, parked);
        if (parked) continue;
        const BoxCollider* collider = b->gameObject().getComponent<BoxCollider>();
        if (!collider || !collider->isActiveAndEnabled()) continue;
        const float d = (flat(b->transform().position()) - from).length();
        if (!best || d < bestDistance) {
            best = &b->gameObject();
            bestDistance = d;
        }
    }
    return best;
}

AutopilotPerception::TargetChange AutopilotPerception::refreshTarget(Scene* scene,
                                                                     const VehicleController& car) {
    GameObject* wanted = nullptr;
    ArrowManager* arrow = ArrowManager::instance.get();
    if (arrow && arrow->hasTarget() && arrow->currentTarget)
        wanted = &arrow->currentTarget->gameObject();
    if (!wanted) {
        // No arrow target: the nearest box that can still be completed, unless the box being
        // parked in is one (its collider may be off while the car is in it).
        if (target_.box.get() && boxHoldsCar()) return {};
        wanted = nearestEnabledBox(scene, frameOf(car).position);
    }
    if (wanted == target_.object.get() && target_.kind != AutopilotTargetKind::None) return {};

    bool oldInside = false, oldParked = false;
    const bool leavingBox = target_.kind == AutopilotTargetKind::Box && target_.box.get() &&
                            boxState(target_.box.get(), oldInside, oldParked) && oldInside;
    AutopilotTarget next;
    acquire(wanted, car, next);
    target_ = next;
    return {true, leavingBox && next.kind != AutopilotTargetKind::None};
}

bool AutopilotPerception::boxHoldsCar() const {
    bool inside = false, parked = false;
    return boxState(target_.box.get(), inside, parked) && (inside || parked);
}

// The arrow's target, the next checkpoint's preview, and the parking zone once the last
// checkpoint is in view.
int AutopilotPerception::route(Vec3* points) const {
    int count = 0;
    points[count++] = target_.center;
    if (target_.kind != AutopilotTargetKind::Waypoint) return count;
    const GameObject* last = target_.object.get();
    if (GameObject* p = target_.preview.get(); p && p->activeInHierarchy()) {
        points[count++] = flat(p->transform.position());
        last = p;
    }
    const DrivingGameplayMission* mission = DrivingGameplayMission::instance.get();
    if (last && mission && mission->parkingZone && last->parent() &&
        last->parent() == mission->checkpointsParent &&
        last->siblingIndex() + 1 >= last->parent()->childCount())
        points[count++] = flat(mission->parkingZone->transform.position());
    return count;
}

// ------------------------------------------------------------------------- what is ahead

void AutopilotPerception::rescanObstacles(Scene* scene, const VehicleController& car) {
    obstaclesScannedAt_ = clock_.step;
    obstacles_.clear();
    traffic_ = {};
    if (scene)
        for (GameObject* root : scene->roots()) {
            collectObstacles(*root, car.gameObject(), obstacles_);
            if (!traffic_)
                if (TrafficSpawner* t = root->getComponentInChildren<TrafficSpawner>())
                    traffic_ = t;
        }
}

float AutopilotPerception::carAheadStopMetres(Scene* scene, const VehicleController& car,
                                              const Vec3* points, int count) {
    const CarFrame cf = frameOf(car);
    float routeMetres = 0;
    Vec3 a = cf.position;
    for (int i = 0; i < count; ++i) {
        routeMetres += (flat(points[i]) - a).length();
        a = flat(points[i]);
    }
    if (clock_.step - obstaclesScannedAt_ >= clock_.steps(kObstacleScanSeconds))
        rescanObstacles(scene, car);
    float metres = 1e9f;
    for (const Handle<GameObject>& h : obstacles_) {
        const GameObject* o = h.get();
        if (!o || !o->activeInHierarchy()) continue;
        const Vec3 d = flat(o->transform.position()) - cf.position;
        const float ahead = dot(d, cf.forward);
        const float across = std::fabs(dot(d, cf.right));
        if (ahead <= 0 || ahead > 30 || across > car.width * 0.9f + 0.4f) continue;
        if (ahead > routeMetres + 1) continue; // beyond where the route ends
        metres = std::min(metres, std::max(0.0f, ahead - car.length - 2.5f));
    }
    return metres;
}

float AutopilotPerception::giveWayStopMetres(const VehicleController& car, const Vec3* points,
                                             int count, float giveWaySeconds) const {
    const auto* traffic = static_cast<const TrafficSpawner*>(traffic_.get());
    if (!traffic || !traffic->gameObject().activeInHierarchy()) return 1e9f;
    const CarFrame cf = frameOf(car);
    const float halfLength = car.length * 0.5f;
    // The first crossing the route ahead enters, within a short look.
    constexpr float kLookMetres = 25, kSample = 0.5f;
    const Junction* next = nullptr;
    float entry = 1e9f;
    for (const Junction& j : traffic->network.junctions()) {
        if ((cf.position - flat(j.centre)).length() <= j.radius) continue; // already in it
        Vec3 a = cf.position;
        float travelled = 0;
        for (int i = 0; i < count && travelled < kLookMetres && travelled < entry; ++i) {
            const Vec3 b = flat(points[i]);
            const float leg = (b - a).length();
            for (float t = 0; t < leg && travelled + t < kLookMetres; t += kSample) {
                const Vec3 p = a + (b - a) * (t / leg);
                if ((p - flat(j.centre)).length() <= j.radius) {
                    if (travelled + t < entry) {
                        entry = travelled + t;
                        next = &j;
                    }
                    break;
                }
            }
            travelled += leg;
            a = b;
        }
    }
    if (!next) return 1e9f;
    // Where the nose stands just short of the crossing; a nose already well in drives on.
    const float standAt = entry - halfLength - 0.3f;
    if (standAt < -1.5f) return 1e9f;
    const Vec3 centre = flat(next->centre);
    for (const Handle<TrafficCar>& h : traffic->cars()) {
        const TrafficCar* other = h.get();
        if (!other || !other->gameObject().activeInHierarchy() || other->leftTown()) continue;
        const Vec3 pos = flat(other->transform().position());
        const float yaw = other->transform().rotation().yawDegrees() * kDegToRad;
        const Vec3 heading{std::sin(yaw), 0, std::cos(yaw)};
        // A car behind on the same way waits for this one.
        if (dot(heading, cf.forward) > 0.7f && dot(pos - cf.position, cf.forward) < 0) continue;
        // A standing car is let be: it waits for this car (the traffic never drives into
        // it) or for a way out that this car may be blocking, so waiting for it could
        // last for ever.
        if (other->speed() <= 0.5f) continue;
        const float fromCentre = (pos - centre).length();
        bool hasIt = fromCentre <= next->radius + 0.5f;
        if (!hasIt && dot(heading, centre - pos) > 0)
            hasIt = (fromCentre - next->radius) / other->speed() < giveWaySeconds;
        if (hasIt) return std::max(0.0f, standAt);
    }
    return 1e9f;
}

} // namespace kb
