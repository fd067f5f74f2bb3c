// Ten minutes of game time in the Day town with thirty AI cars and its pedestrian crossing
// walking: the traffic never drives into itself, the player's car or a pedestrian, never
// enters the crossing's halt while it is up, no car stands for long with the road it needs
// clear (nor, whatever holds it, for so long that the town must be gridlocked), every car
// gets about, and neither the scene nor the process's resident memory grows (from the first
// game minute to the tenth, within a megabyte). The run's pace (game seconds per wall second,
// processor time per frame) is printed for the record; nothing is judged on it.

#include "app/game.h"
#include "core/core.h"
#include "physics/box_collider.h"
#include "play/game_play_manager.h"
#include "prefs/prefs.h"
#include "rules/zebra_crossing_people.h"
#include "state/keys.h"
#include "vehicle/lane_network.h"
#include "vehicle/traffic_car.h"
#include "vehicle/traffic_spawner.h"
#include "vehicle/vehicle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace kb;

namespace {

// The footprints of the kinematic traffic sit exactly on the lanes; contact solving and the
// pose hand-over leave a few centimetres.
constexpr float kOverlapTolerance = 0.05f;
constexpr float kStuckSeconds = 30;
constexpr float kClearAheadMetres = 10;
// A queue for a full exit lane moves on within this, unless the town is gridlocked.
constexpr float kGridlockSeconds = 90;

constexpr double kSoakSeconds = 600;
// Every car gets about: a metre a second on average, queues and waits included.
constexpr float kLeastTravelMetres = float(kSoakSeconds) * 1.0f;

// Resident memory may grow this much from the first game minute to the last.
constexpr double kResidentGrowthBytes = 1024.0 * 1024.0;
constexpr double kFirstMinute = 60;

// The process's resident memory in bytes (/proc/self/statm: resident pages x page size).
double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return -1;
    return double(resident) * double(::sysconf(_SC_PAGESIZE));
}

int countObjects(const GameObject& o) {
    int n = 1;
    for (const GameObject* c : o.children())
        n += countObjects(*c);
    return n;
}

int countBehaviours(const GameObject& o) {
    int n = int(o.behaviours().size());
    for (const GameObject* c : o.children())
        n += countBehaviours(*c);
    return n;
}

int countObjects(Scene& s) {
    int n = 0;
    for (const GameObject* root : s.roots())
        n += countObjects(*root);
    return n;
}

int countBehaviours(Scene& s) {
    int n = 0;
    for (const GameObject* root : s.roots())
        n += countBehaviours(*root);
    return n;
}

Vec2 flatten(Vec3 v) {
    return {v.x, v.z};
}

// The ground footprint of a halt volume's box as it stands.
TrafficBox haltBox(const GameObject& halt) {
    const auto* box = halt.getComponent<BoxCollider>();
    const Vec3 scale = halt.transform.lossyScale();
    TrafficBox b = TrafficBox::of(halt.transform, box ? box->size().x * scale.x : 0,
                                  box ? box->size().z * scale.z : 0);
    return b;
}

void collectCrossings(GameObject& o, std::vector<ZebraCrossingPeople*>& out) {
    if (!o.activeInHierarchy()) return;
    if (auto* c = o.getComponent<ZebraCrossingPeople>()) out.push_back(c);
    for (GameObject* c : o.children())
        collectCrossings(*c, out);
}

void collectWalkers(GameObject& o, std::vector<GameObject*>& out) {
    for (GameObject* c : o.children())
        out.push_back(c);
}

TEST(DayTrafficSoak, TenMinutesWithThirtyCarsAndTheCrossing) {
    LogCapture log;
    RunOptions options;
    Game game{options, Settings{}};
    Engine& engine = game.engine();
    // Lesson mission 4 holds the crossing; the player's car stays parked at its start.
    game.prefs().setFloat(keys::Mode, 0);
    game.prefs().setFloat(keys::SelectedLevel, 3);
    ASSERT_TRUE(engine.hasScene("Day"));
    ASSERT_TRUE(engine.loadSceneNow("Day"));
    GamePlayManager* manager = GamePlayManager::instance.get();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->trafficSpawner, nullptr) << "Day has no traffic";
    auto* spawner = manager->trafficSpawner->getComponent<TrafficSpawner>();
    ASSERT_NE(spawner, nullptr);
    game.frame();
    ASSERT_TRUE(manager->trafficSpawner->activeInHierarchy());
    VehicleController* player = PlayerVehicle::active();
    ASSERT_NE(player, nullptr);
    // The pupil's car waits on the verge west of the town, out of the traffic's way (left at
    // its start, a lane's length from the junction behind it, it would be parked in the
    // traffic for ten minutes).
    player->gameObject().transform.setPosition({-67, 0, -45});
    std::vector<ZebraCrossingPeople*> crossings;
    for (GameObject* root : engine.activeScene()->roots())
        collectCrossings(*root, crossings);
    ASSERT_FALSE(crossings.empty());
    std::vector<GameObject*> halts;
    for (ZebraCrossingPeople* c : crossings)
        if (c->trafficHalt) halts.push_back(c->trafficHalt);
    ASSERT_FALSE(halts.empty());
    const LaneNetwork& network = spawner->network;
    // Puts one more car on a lane, at rest, when the place is clear of every car, of the
    // player's and, unless allowed, of the crossings.
    auto placeIfClear = [&](int lane, float at, bool nearCrossing) {
        const LanePose pose = network.poseAt(lane, at);
        TrafficBox place;
        place.centre = {pose.position.x, pose.position.z};
        place.forward = {pose.direction.x, pose.direction.z};
        place.halfWidth = 0.9f + 1.5f;
        place.halfLength = 2.1f + 3.0f;
        if (!nearCrossing)
            for (const ZebraCrossingPeople* c : crossings)
                if ((c->transform().position() - pose.position).length() < 12) return;
        if (place.overlaps(TrafficBox::of(player->transform(), player->width, player->length), 0))
            return;
        for (const Handle<TrafficCar>& h : spawner->cars())
            if (h.get() && h->gameObject().activeInHierarchy() && place.overlaps(h->footprint(), 0))
                return;
        spawner->addCar(lane, at);
    };
    // A car comes up to each crossing as its pedestrians set off: about ten metres short of
    // the halt, where the scene's own cars leave room.
    for (GameObject* halt : halts) {
        const TrafficBox box = haltBox(*halt);
        for (int lane = 0; lane < network.laneCount(); ++lane) {
            const Lane& l = network.lane(lane);
            if (!l.valid || l.connector) continue;
            float at = 0;
            while (at < l.length && !box.contains(flatten(network.poseAt(lane, at).position), 0))
                at += 0.5f;
            const std::size_t before = spawner->cars().size();
            for (float back : {10.0f, 7.0f, 13.0f})
                if (at < l.length && at - back >= 3 && spawner->cars().size() == before)
                    placeIfClear(lane, at - back, true);
        }
    }
    // The scene's own cars are placed; the rest of the thirty go onto free stretches of the
    // town's lanes, at rest, clear of every car and of the player's.
    for (int lane = 0; lane < network.laneCount() && spawner->cars().size() < 30; ++lane) {
        const Lane& l = network.lane(lane);
        if (!l.valid || l.connector) continue;
        for (float at = 8; at < l.length - 8 && spawner->cars().size() < 30; at += 12)
            placeIfClear(lane, at, false);
    }
    game.frame();
    ASSERT_EQ(int(spawner->cars().size()), 30);

    std::vector<GameObject*> walkers;
    for (ZebraCrossingPeople* c : crossings) {
        c->startMoving();
        if (c->people) collectWalkers(*c->people, walkers);
    }
    ASSERT_FALSE(walkers.empty());

    const int objectsAtStart = countObjects(*engine.activeScene());
    const int behavioursAtStart = countBehaviours(*engine.activeScene());
    const std::size_t carsAtStart = spawner->cars().size();

    // A car stands with the road it needs clear when nothing is close ahead of it and, at a
    // junction, its exit has room for it (a car waiting for room on a full exit is queueing).
    auto roadClear = [](const TrafficCar& car) {
        return car.clearAhead() > kClearAheadMetres &&
               (car.requestedConnector() < 0 || car.requestReady());
    };
    float longestClearWait = 0; // the longest stand of a car with the road it needs clear
    float longestStand = 0;     // the longest stand of a car, whatever held it
    int overlaps = 0, stuck = 0, haltEntries = 0, haltWaits = 0;
    std::string firstOverlap, firstStuck, firstHaltEntry;
    const std::size_t n = spawner->cars().size();
    std::vector<char> stuckCars(n, 0), wasInHalt(n, 0), haltWasUp(halts.size(), 0);
    std::vector<float> travelled(n, 0);
    std::vector<Vec3> last(n);
    for (std::size_t k = 0; k < n; ++k)
        last[k] = spawner->cars()[k]->transform().position();
    auto where = [&](const TrafficCar& car) {
        return car.gameObject().path() + " on lane " + std::to_string(car.lane()) + " at " +
               std::to_string(car.laneDistance()) + " m, game second ";
    };
    const auto wallStart = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    const double gameStart = engine.clock().unscaledTime;
    auto now = [&] { return std::to_string(engine.clock().unscaledTime - gameStart); };
    int frames = 0;
    double residentAtMinute = -1;
    std::vector<TrafficBox> boxes;
    std::vector<const TrafficCar*> driving;
    while (engine.clock().unscaledTime - gameStart < kSoakSeconds) {
        game.frame();
        ++frames;
        if (residentAtMinute < 0 && engine.clock().unscaledTime - gameStart >= kFirstMinute)
            residentAtMinute = residentBytes();
        ASSERT_EQ(engine.activeScene()->name(), "Day");
        boxes.clear();
        driving.clear();
        for (std::size_t k = 0; k < n; ++k) {
            const TrafficCar* car = spawner->cars()[k].get();
            if (!car || !car->gameObject().activeInHierarchy()) continue;
            boxes.push_back(car->footprint());
            driving.push_back(car);
            const Vec3 p = car->transform().position();
            travelled[k] += distance(p, last[k]);
            last[k] = p;
            longestStand = std::max(longestStand, car->stoppedSeconds());
            if (car->waiting() == TrafficWait::Halt) ++haltWaits;
            const bool clear = roadClear(*car);
            if (clear) longestClearWait = std::max(longestClearWait, car->stoppedSeconds());
            const bool stuckNow = (clear && car->stoppedSeconds() > kStuckSeconds) ||
                                  car->stoppedSeconds() > kGridlockSeconds;
            if (stuckNow && !stuckCars[k]) {
                stuckCars[k] = 1;
                if (stuck++ == 0)
                    firstStuck = where(*car) + now() + ", waiting for " +
                                 std::to_string(int(car->waiting())) + ", clear " +
                                 std::to_string(car->clearAhead()) + " m";
            }
            // A halt that is up keeps out every car that was not in it already.
            bool inHalt = false;
            for (std::size_t h = 0; h < halts.size(); ++h) {
                if (!halts[h]->activeInHierarchy()) continue;
                if (!haltBox(*halts[h]).overlaps(boxes.back(), 0)) continue;
                inHalt = true;
                if (haltWasUp[h] && !wasInHalt[k] && haltEntries++ == 0)
                    firstHaltEntry = where(*car) + now();
            }
            wasInHalt[k] = inHalt;
        }
        for (std::size_t h = 0; h < halts.size(); ++h)
            haltWasUp[h] = halts[h]->activeInHierarchy();
        const std::size_t carCount = boxes.size();
        boxes.push_back(TrafficBox::of(player->transform(), player->width, player->length));
        for (GameObject* w : walkers)
            if (w->activeInHierarchy()) boxes.push_back(TrafficBox::of(w->transform, 0.5f, 0.4f));
        for (std::size_t i = 0; i < carCount; ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                if (boxes[i].overlaps(boxes[j], kOverlapTolerance) && overlaps++ == 0)
                    firstOverlap = driving[i]->gameObject().path() + " and " +
                                   (j < carCount    ? driving[j]->gameObject().path()
                                    : j == carCount ? std::string("the player's car")
                                                    : std::string("a pedestrian")) +
                                   " at (" + std::to_string(boxes[i].centre.x) + ", " +
                                   std::to_string(boxes[i].centre.y) + "), game second " + now();
    }
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double residentAtEnd = residentBytes();

    EXPECT_EQ(overlaps, 0) << "frames with an overlap; the first: " << firstOverlap;
    EXPECT_EQ(stuck, 0) << "cars stuck; the first: " << firstStuck;
    EXPECT_EQ(haltEntries, 0) << "cars into a halt that was up; the first: " << firstHaltEntry;
    EXPECT_GT(haltWaits, 0) << "no car ever waited at the crossing";
    for (std::size_t k = 0; k < n; ++k)
        EXPECT_GT(travelled[k], kLeastTravelMetres) << spawner->cars()[k]->gameObject().name;
    EXPECT_EQ(countObjects(*engine.activeScene()), objectsAtStart);
    EXPECT_EQ(countBehaviours(*engine.activeScene()), behavioursAtStart);
    EXPECT_EQ(spawner->cars().size(), carsAtStart);
    EXPECT_EQ(spawner->drivingCount(), int(carsAtStart));
    ASSERT_GT(residentAtMinute, 0) << "/proc/self/statm could not be read";
    ASSERT_GT(residentAtEnd, 0);
    std::printf("[soak] resident memory: %.3f MB after %.0f game s, %.3f MB after %.0f\n",
                residentAtMinute / 1e6, kFirstMinute, residentAtEnd / 1e6, kSoakSeconds);
    EXPECT_LE(residentAtEnd - residentAtMinute, kResidentGrowthBytes)
        << "resident memory grew from " << residentAtMinute << " to " << residentAtEnd << " bytes";
    std::printf("[soak] %.0f game s: longest stand with the road clear %.1f s, of any kind "
                "%.1f s, least travel %.0f m\n",
                kSoakSeconds, longestClearWait, longestStand,
                *std::min_element(travelled.begin(), travelled.end()));
    std::printf("[soak] %d frames, %.1f game s per wall s, %.1f us CPU per frame, "
                "%d re-entries\n",
                frames, kSoakSeconds / std::max(wallSeconds, 1e-9), cpuSeconds * 1e6 / frames,
                spawner->reentryCount());
}

} // namespace
