// The traffic spawner: the first spread of cars, the per-step picture of the road, the
// junction reservations and the re-entry of cars that left town (see traffic_spawner.h).

#include "vehicle/traffic_spawner.h"

#include "core/log.h"
#include "physics/box_collider.h"
#include "physics/rigid_body.h"
#include "vehicle/pedestrian.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kb {

// Keeps one list of cars and runs them in two phases: a single spread on first activation, then a
// fixed cycle on each physics step. Both phases judge free road from the same list of ground
// boxes, which is rebuilt from live objects and then extended by hand whenever a car is put down,
// so later placements see earlier ones. In a step the cars sense, junction claims are settled, and
// only then do they drive; re-entry comes last. Waiting cars are remembered by their index in the
// car list, which only ever grows here, so those indices stay valid.
KB_REGISTER(TrafficSpawner, KB_OP(refreshHaltVolumes), KB_FIELD(carCount), KB_FIELD(haltTag))

namespace {

// Traffic geometry is two-dimensional: height is dropped and world z becomes the second
// coordinate.
Vec2 flat(Vec3 v) {
    return {v.x, v.z};
}

// The ground footprint of a box collider as its object stands now.
TrafficBox boxOf(const BoxCollider& c) {
    const Transform& t = c.transform();
    const Vec3 scale = t.lossyScale();
    TrafficBox b =
        TrafficBox::of(t, std::fabs(c.size().x * scale.x), std::fabs(c.size().z * scale.z));
    b.centre = flat(t.transformPoint(c.center()));
    return b;
}

} // namespace

int TrafficSpawner::drivingCount() const {
    int n = 0;
    for (const auto& c : cars_)
        if (c && c->gameObject().activeInHierarchy()) ++n;
    return n;
}

void TrafficSpawner::refreshHaltVolumes() {
    Scene* scene = gameObject().scene();
    if (!scene) return;
    // Walks inactive children too, so a halt volume that starts switched off is already known when
    // it is later activated.
    for (GameObject* root : scene->roots())
        for (BoxCollider* c : root->getComponentsInChildren<BoxCollider>(true))
            if (c->gameObject().compareTag(haltTag)) noticeVolume(*c);
}

void TrafficSpawner::noticeVolume(Collider& volume) {
    if (!volume.gameObject().compareTag(haltTag)) return;
    auto* box = dynamic_cast<BoxCollider*>(&volume);
    if (!box) return;
    // The same volume may be reported many times, so a known one returns here and the list holds
    // each box once.
    for (const auto& h : halts_)
        if (h.get() == box) return;
    // Handles whose collider is gone are dropped only when a new volume joins; until then
    // takePicture skips them.
    std::erase_if(halts_, [](const Handle<BoxCollider>& h) { return !h; });
    halts_.push_back(box);
}

void TrafficSpawner::onEnable() {
    if (started_) return; // the cars drive on from where they were
    // Set before the network is checked, so a failed first activation is not tried again by a
    // later one.
    started_ = true;
    // Spawn places and re-entry lanes both draw from this one generator, so the order of the draws
    // is part of what a seed reproduces.
    random_.state = seed;
    usable_ = network.finalized() || network.finalize();
    if (usable_ && network.spawnLanes().empty()) usable_ = false;
    if (!usable_) {
        Log::warning("TrafficSpawner: " + gameObject().path() +
                     " has no usable lane; the town stays without traffic");
        return;
    }
    if (carCount < 0) {
        Log::warning("TrafficSpawner: carCount " + std::to_string(carCount) +
                     " is negative; 0 used");
        carCount = 0;
    }
    refreshHaltVolumes();
    spawnAll();
}

TrafficCar* TrafficSpawner::makeCar(int index) {
    Scene* scene = gameObject().scene();
    GameObject* root = nullptr;
    if (carTemplate) {
        root = &engine().instantiate(carTemplate, &gameObject());
    } else if (scene) {
        // The plain cars come in a few paints, so that a queue reads as separate cars.
        static constexpr Color kPaints[] = {{0.75f, 0.75f, 0.78f, 1}, {0.15f, 0.2f, 0.45f, 1},
                                            {0.55f, 0.1f, 0.1f, 1},   {0.9f, 0.9f, 0.88f, 1},
                                            {0.2f, 0.35f, 0.2f, 1},   {0.1f, 0.1f, 0.1f, 1}};
        TrafficCarSpec painted = carSpec;
        painted.color = kPaints[std::size_t(index) % std::size(kPaints)];
        painted.drawBody = !dressCar;
        root = &buildTrafficCar(*scene, &gameObject(), painted);
        if (dressCar) dressCar(*root, index);
    } else {
        Log::warning("TrafficSpawner: " + gameObject().path() +
                     " is outside a scene and has no car template; no car made");
        return nullptr;
    }
    root->name = carSpec.name + " " + std::to_string(index);
    root->tag = "TrafficCar";
    auto* body = root->getComponent<RigidBody>();
    if (!body) body = &root->addComponent<RigidBody>();
    body->isKinematic = true;
    body->mass = carSpec.mass;
    if (!root->getComponentInChildren<Collider>(true)) {
        auto& shell = root->addComponent<BoxCollider>();
        shell.setSize({carSpec.size.x, 1.5f, carSpec.size.y});
    }
    auto* car = root->getComponent<TrafficCar>();
    if (!car) car = &root->addComponent<TrafficCar>();
    car->width = carSpec.size.x;
    car->length = carSpec.size.y;
    cars_.push_back(car);
    return car;
}

TrafficCar* TrafficSpawner::addCar(int lane, float s) {
    // Allows a car to be added before the spawner's first activation; lane numbers are checked
    // only after this.
    if (!network.finalized()) usable_ = network.finalize();
    if (lane < 0 || lane >= network.laneCount() || !network.lane(lane).valid) {
        Log::warning("TrafficSpawner: addCar on lane " + std::to_string(lane) +
                     ", which is not a usable lane; no car made");
        return nullptr;
    }
    TrafficCar* car = makeCar(int(cars_.size()));
    if (car) car->place(network, lane, s);
    reserveScratch();
    return car;
}

void TrafficSpawner::spawnAll() {
    const float halfL = 0.5f * carSpec.size.y;
    struct Place {
        int lane;
        float s;
    };
    std::vector<Place> places;
    for (int i = 0; i < network.laneCount(); ++i) {
        const Lane& l = network.lane(i);
        if (!l.valid || l.connector) continue;
        // The ends keep a metre beyond half a car. With a 4 metre car, a 30 metre lane and 12
        // metre spacing, s takes 3, 15 and 27. The step is at least 1, so a zero or negative
        // spacing cannot loop for ever.
        for (float s = halfL + 1; s <= l.length - halfL - 1;
             s += std::max(1.0f, spawnSpacingMetres)) {
            const Vec2 at = flat(network.poseAt(i, s).position);
            bool inJunction = false;
            for (const Junction& j : network.junctions())
                if ((at - flat(j.centre)).length() < j.radius + halfL) inJunction = true;
            if (!inJunction) places.push_back({i, s});
        }
    }
    // Shuffles the places from the back, swapping each with one at or before it, so that a small
    // number of cars is scattered over the town instead of filling the first lanes.
    for (int i = int(places.size()) - 1; i > 0; --i)
        std::swap(places[std::size_t(i)], places[std::size_t(random_.below(i + 1))]);

    takePicture(); // the player and pedestrians, to keep the spread clear of them
    // Shared by all cars: a place found blocked is not offered again, which loses nothing because
    // boxes are only added during the spread.
    std::size_t next = 0;
    for (int i = 0; i < carCount; ++i) {
        TrafficCar* car = makeCar(i);
        if (!car) return;
        bool placed = false;
        while (next < places.size() && !placed) {
            const Place p = places[next++];
            // At 12 metre spacing the margin is 4.8 metres, so 4 metre cars on neighbouring places
            // of a straight lane fit: they need 8.8 metres between centres.
            if (!placeIsClear(*car, p.lane, p.s, std::max(1.0f, 0.4f * spawnSpacingMetres)))
                continue;
            car->place(network, p.lane, p.s);
            // Added by hand because the picture was taken before this car had its place; without
            // it the next car could be put on top.
            obstacles_.push_back(car->footprint());
            placed = true;
        }
        if (!placed) { // enters later, when there is room
            car->gameObject().setActive(false);
            queue_.push_back(i);
        }
    }
    if (next >= places.size() && drivingCount() < carCount)
        Log::info("TrafficSpawner: the lanes hold " + std::to_string(drivingCount()) + " of " +
                  std::to_string(carCount) + " cars at the start; the rest enter later");
    reserveScratch();
}

// The capacities follow the number of cars, so this has to run again after the set grows, as
// spawnAll and addCar do.
void TrafficSpawner::reserveScratch() {
    obstacles_.reserve(cars_.size() + 8 + Pedestrian::live().size());
    haltBoxes_.reserve(halts_.size() + 4);
    requests_.reserve(cars_.size());
    taken_.reserve(cars_.size());
    fullExits_.reserve(cars_.size());
    queue_.reserve(cars_.size());
}

bool TrafficSpawner::placeIsClear(const TrafficCar& car, int lane, float s,
                                  float marginMetres) const {
    const LanePose pose = network.poseAt(lane, s);
    TrafficBox room;
    room.centre = flat(pose.position);
    room.forward = flat(pose.direction);
    room.halfWidth = 0.5f * car.width + 0.3f;
    room.halfLength = 0.5f * car.length + marginMetres;
    // Boxes whose centres lie farther apart than their half sides add up to do not touch,
    // and need no test of their sides (a little is added for rounding).
    const float roomReach = room.halfLength + room.halfWidth + 0.05f;
    auto clashes = [&](const TrafficBox& o) {
        if (o.owner == &car) return false;
        const float apart = roomReach + o.halfLength + o.halfWidth;
        if ((o.centre - room.centre).lengthSquared() > apart * apart) return false;
        return room.overlaps(o, 0);
    };
    // With the picture's grid: only footprints whose centres lie near enough to touch the
    // room, and those added to the picture since the grid was made.
    const std::size_t gridded = gridFresh_ && grid_.usable() ? std::size_t(grid_.size()) : 0;
    bool clear = true;
    if (gridded > 0) {
        const float r = room.halfLength + room.halfWidth + grid_.reach() + 0.05f;
        grid_.forEachCentreIn(room.centre - Vec2{r, r}, room.centre + Vec2{r, r}, [&](int i) {
            if (clear && clashes(obstacles_[std::size_t(i)])) clear = false;
        });
    }
    for (std::size_t i = gridded; clear && i < obstacles_.size(); ++i)
        if (clashes(obstacles_[i])) clear = false;
    return clear;
}

void TrafficSpawner::takePicture() {
    gridFresh_ = false;
    obstacles_.clear();
    for (const auto& c : cars_)
        if (c && c->gameObject().activeInHierarchy()) obstacles_.push_back(c->footprint());
    if (VehicleController* player = PlayerVehicle::active())
        if (player->gameObject().activeInHierarchy()) {
            TrafficBox b = TrafficBox::of(player->transform(), player->width, player->length);
            if (RigidBody* rb = player->rigidBody()) b.velocity = flat(rb->velocity());
            b.owner = player;
            obstacles_.push_back(b);
        }
    for (const Pedestrian* p : Pedestrian::live()) {
        TrafficBox b = TrafficBox::of(p->transform(), p->width, p->depth);
        b.owner = p;
        obstacles_.push_back(b);
    }
    haltBoxes_.clear();
    for (const auto& h : halts_)
        if (h && h->isActiveAndEnabled()) haltBoxes_.push_back(boxOf(*h));
}

void TrafficSpawner::reserveJunctions() {
    taken_.clear();
    requests_.clear();
    fullExits_.clear();
    for (std::size_t i = 0; i < cars_.size(); ++i) {
        TrafficCar* car = cars_[i].get();
        if (!car || !car->gameObject().activeInHierarchy()) continue;
        // Connectors already held go in before any claim is judged, so even the oldest claim
        // cannot be granted across a car that has its grant.
        if (car->heldConnector() >= 0) taken_.push_back(car->heldConnector());
        if (car->requestedConnector() < 0) continue;
        // A claim's age counts from the car's arrival at the head of its lane, whether or
        // not its exit has room yet, so that it is served in its turn once it has.
        if (car->requestSince() < 0) car->setRequestSince(step_);
        requests_.push_back({car, car->requestSince(), car->requestDistance(), int(i)});
    }
    // Equal ages go to the smaller distance, then to the lower index. As indices are unique, the
    // order is total and does not depend on how the sort treats ties.
    std::sort(requests_.begin(), requests_.end(), [](const Request& a, const Request& b) {
        if (a.since != b.since) return a.since < b.since;
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.index < b.index;
    });
    // Oldest first. A ready claim that must wait still keeps conflicting younger ones out;
    // one whose exit is full keeps out only younger claims for that exit, which would
    // otherwise take the room it waits for whenever they happen to see it first.
    for (const Request& r : requests_) {
        const int c = r.car->requestedConnector();
        const Lane& con = network.lane(c);
        // A connector leading nowhere gives -1, which is never put in fullExits_, so such a claim
        // is not held back by a full exit.
        const int exit = con.next.empty() ? -1 : con.next.front();
        if (!r.car->requestReady()) {
            if (exit >= 0) fullExits_.push_back(exit);
            continue;
        }
        bool free = std::find(fullExits_.begin(), fullExits_.end(), exit) == fullExits_.end();
        for (std::size_t k = 0; free && k < taken_.size(); ++k)
            free = !network.conflicts(c, taken_[k]);
        if (free) r.car->grant(c);
        // Entered whether granted or not. Say A, B and C are ready in that order of age, B
        // conflicts with A, and C only with B: A is granted, B waits, and C waits too, so it
        // cannot slip in ahead of B.
        taken_.push_back(c);
    }
}

bool TrafficSpawner::tryReenter(TrafficCar& car) {
    const std::vector<int>& lanes = network.spawnLanes();
    if (lanes.empty()) return false;
    // Starts at a random lane and wraps round, so every lane is tried once: with three lanes and a
    // start of 2 the order is 2, 0, 1.
    const int first = random_.below(int(lanes.size()));
    // Puts the rear half a metre into the lane. A 4 metre car stands at 2.5 and covers 0.5 to 4.5,
    // hence the 5 metre minimum length below.
    const float s = 0.5f * car.length + 0.5f;
    for (std::size_t k = 0; k < lanes.size(); ++k) {
        const int lane = lanes[(std::size_t(first) + k) % lanes.size()];
        if (network.lane(lane).length < car.length + 1) continue;
        if (!placeIsClear(car, lane, s, spawnClearanceMetres)) continue;
        const bool wasActive = car.gameObject().activeSelf();
        // The car is moved before it is activated, so it does not appear at the spot where it was
        // parked.
        car.place(network, lane, s);
        if (!wasActive) car.gameObject().setActive(true);
        obstacles_.push_back(car.footprint());
        ++reentries_;
        return true;
    }
    return false;
}

void TrafficSpawner::fixedUpdate() {
    if (!usable_) return;
    ++step_;
    const float dt = engine().clock().fixedDeltaTime;
    takePicture();
    grid_.build(obstacles_);
    gridFresh_ = true;
    TrafficView view{network, obstacles_, haltBoxes_, random_, &grid_};
    for (const auto& c : cars_)
        if (c && c->gameObject().activeInHierarchy()) c->sense(view);
    reserveJunctions();
    for (const auto& c : cars_)
        if (c && c->gameObject().activeInHierarchy()) c->drive(view, dt);

    // Cars that left town come back in where there is room: first those waiting out of
    // sight, longest waiting first, so that none waits for ever; then those that left just
    // now, which join the end of the queue when there is no room. The picture is refreshed
    // so that a car re-entering sees where the others are now.
    bool refreshed = false;
    auto refresh = [&] {
        if (!refreshed) {
            takePicture();
            grid_.build(obstacles_);
            gridFresh_ = true;
        }
        refreshed = true;
    };
    for (std::size_t k = 0; k < queue_.size();) {
        TrafficCar* car = cars_[std::size_t(queue_[k])].get();
        refresh();
        if (!car || tryReenter(*car))
            queue_.erase(queue_.begin() + std::ptrdiff_t(k));
        else
            ++k;
    }
    for (std::size_t i = 0; i < cars_.size(); ++i) {
        TrafficCar* car = cars_[i].get();
        if (!car || !car->gameObject().activeSelf() || !car->leftTown()) continue;
        refresh();
        if (!tryReenter(*car)) {
            car->gameObject().setActive(false);
            queue_.push_back(int(i));
        }
    }
}

} // namespace kb
