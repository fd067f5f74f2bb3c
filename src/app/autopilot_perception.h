#pragma once
// What the autopilot's driver sees, as a player would: the navigation arrow's target (a
// checkpoint, or a box with its open side) and the next checkpoint's preview, the route a
// player reads from them, the cars and people ahead on it, and the town's traffic about to
// use the next crossing (once the car's nose is well into a crossing it has the way: it
// must not stand there). It reads the scene; it decides nothing and presses nothing.

#include "app/autopilot_frame.h"
#include "core/handle.h"
#include "core/math.h"

#include <vector>

namespace kb {

class Behaviour;
class GameObject;
class Scene;
class VehicleController;

enum class AutopilotTargetKind { None, Waypoint, Box, ReverseBox };

struct AutopilotTarget {
    AutopilotTargetKind kind = AutopilotTargetKind::None;
    Handle<GameObject> object;  // what the arrow points at (or the box fallen back on)
    Handle<Behaviour> box;      // ClassicParkingSpot or NeonFinish, for boxes
    Handle<GameObject> preview; // the next checkpoint, shown in yellow
    Vec3 center{};              // box centre (world), or the waypoint
    Vec3 entry{};               // unit, from the box centre out through its open side
    Vec3 side{};                // unit, across the box, toward where the car came from
    float halfLength = 0;       // box extent along `entry`
};

class AutopilotPerception {
public:
    explicit AutopilotPerception(const pilot::Clock& clock) : clock_(clock) {}

    // What a new target means for the driver.
    struct TargetChange {
        bool changed = false;
        bool leftBox = false; // the car was in the old target's box: back out of it first
    };

    void reset();
    const AutopilotTarget& target() const { return target_; }
    // Follows the arrow; with no arrow target, the nearest box that can still be completed.
    TargetChange refreshTarget(Scene* scene, const VehicleController& car);
    // The target's box has the car inside it, or parked.
    bool boxHoldsCar() const;
    // The route as far as a player can see it, at most 4 points.
    int route(Vec3* points) const;
    // Metres the car's centre may still travel before standing behind what is ahead on the
    // route `points`.
    float carAheadStopMetres(Scene* scene, const VehicleController& car, const Vec3* points,
                             int count);
    // Metres the car's centre may still travel before standing at the edge of the next
    // crossing on the route while traffic has it (a car in it, or fewer than
    // `giveWaySeconds` from it); 1e9 when the way is free.
    float giveWayStopMetres(const VehicleController& car, const Vec3* points, int count,
                            float giveWaySeconds) const;

private:
    GameObject* nearestEnabledBox(Scene* scene, Vec3 from);
    void rescanObstacles(Scene* scene, const VehicleController& car);

    const pilot::Clock& clock_;
    AutopilotTarget target_;
    std::vector<Handle<GameObject>> obstacles_;
    Handle<Behaviour> traffic_; // the scene's TrafficSpawner: its crossings and cars
    long long obstaclesScannedAt_ = -1000000;
    std::vector<Handle<Behaviour>> boxes_; // every box of the scene, for the fallback
    long long boxesScannedAt_ = -1000000;
};

} // namespace kb
