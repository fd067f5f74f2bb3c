#pragma once
// The AI traffic of a town. Activating the spawner's object starts the traffic: on its
// first activation it places carCount cars on the lanes of `network` (spread out, clear of
// junctions, of each other and of the player's car); deactivating the object parks them
// all (they are its children) and activating it again lets them drive on.
//
// Each physics step the spawner takes one picture of the road (every car, the player's
// car, every walking pedestrian, the halt volumes that are active) and drives every car
// from it (TrafficCar::sense, then the junction reservations, then TrafficCar::drive), so
// the result does not depend on the order of the cars.
//
// Junctions: the first car of a lane claims its connector from a few metres before the
// junction, and the claim keeps its age until the car is in. Claims that are ready (the
// exit has room for the car) are served oldest first, and a connector is granted only when
// it conflicts with none held and none of an older ready claim, so a stream from one arm
// cannot starve a car waiting at another, and two conflicting connectors are never driven
// at once. A claim whose exit is full keeps no one out, so a jam downstream does not shut
// the junction for the crossing traffic.
//
// Halt volumes: colliders whose object carries haltTag. While such an object is active,
// cars that would enter its box stop before it, and cars whose front is inside stop. The
// spawner finds them in its scene when it starts (inactive ones too) and learns of any
// other one that a car touches.
//
// A car that reaches the end of a lane leading nowhere re-enters the town at a free spawn
// lane; when none is free it waits out of sight (inactive) and tries again each step.

#include "core/engine.h"
#include "vehicle/lane_network.h"
#include "vehicle/traffic_car.h"
#include "vehicle/traffic_grid.h"

#include <functional>
#include <string>
#include <vector>

namespace kb {

class BoxCollider;
class Collider;

class TrafficSpawner : public Behaviour {
    KB_BEHAVIOUR(TrafficSpawner)
public:
    LaneNetwork network;        // the scene builder fills it; finalized on first activation
    int carCount = 10;          // cars placed on the first activation
    ObjectTemplate carTemplate; // optional body of each car; empty: a plain box car
    TrafficCarSpec carSpec;     // size of the plain car, and of a template car's driver
    // Draws plain car `index` (its root given) instead of the painted box body.
    std::function<void(GameObject& root, int index)> dressCar;
    std::uint64_t seed = 1; // route choices and spawn places
    std::string haltTag = "Halt";
    float spawnSpacingMetres = 12;  // between the places of the first spread
    float spawnClearanceMetres = 9; // free road ahead of and behind a re-entering car

    // The cars, in creation order; parked ones are inactive.
    const std::vector<Handle<TrafficCar>>& cars() const { return cars_; }
    // Cars on the roads now (the others wait to re-enter).
    int drivingCount() const;
    // How many times a car has re-entered the town.
    int reentryCount() const { return reentries_; }
    // Makes one more car of the set and puts it on a lane at arc position s, at rest (scene
    // data with cars at fixed places; tests). Null when the network has no usable lane or
    // the lane does not exist (logged).
    TrafficCar* addCar(int lane, float s);
    // Looks through the scene for halt volumes (objects tagged haltTag with a collider).
    void refreshHaltVolumes();
    // A car touched this volume: a halt volume not known yet joins the list.
    void noticeVolume(Collider& volume);

    void onEnable() override;
    void fixedUpdate() override;

private:
    struct Request {
        TrafficCar* car;
        std::int64_t since;
        float distance;
        int index;
    };

    void spawnAll();
    TrafficCar* makeCar(int index);
    bool tryReenter(TrafficCar& car);
    // Whether the car's footprint at a lane position, lengthened by the margin at both
    // ends, touches nothing in the picture but the car itself.
    bool placeIsClear(const TrafficCar& car, int lane, float s, float marginMetres) const;
    void takePicture();
    void reserveScratch(); // room in the per-step lists for every car, so steps allocate nothing
    void reserveJunctions();

    bool started_ = false;
    bool usable_ = false;
    std::int64_t step_ = 0;
    int reentries_ = 0;
    LaneRandom random_;
    std::vector<Handle<TrafficCar>> cars_;
    std::vector<Handle<BoxCollider>> halts_;
    // Scratch of every step, kept to avoid allocating.
    std::vector<TrafficBox> obstacles_;
    TrafficGrid grid_;       // of obstacles_ as the picture was taken (more may follow)
    bool gridFresh_ = false; // grid_ was made from the picture in obstacles_
    std::vector<TrafficBox> haltBoxes_;
    std::vector<Request> requests_;
    std::vector<int> taken_;     // connectors held or promised this step
    std::vector<int> fullExits_; // exit lanes an older claim waits to find room on
    std::vector<int> queue_;     // cars waiting out of sight to re-enter, longest waiting first
};

} // namespace kb
