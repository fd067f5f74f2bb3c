#pragma once
// An AI traffic car: a kinematic body tagged "TrafficCar" that a deterministic driver
// moves along the lanes of a LaneNetwork. Its spawner drives every car in two passes per
// physics step, so that all of them judge the same picture of the road:
//
//   sense()  samples the route ahead of the front bumper every half metre and finds the
//            nearest thing it must not drive into (another car, the player's car, a
//            pedestrian: any footprint that reaches into the car's corridor), the nearest
//            active halt volume on its path, and whether it wants a junction connector;
//            it looks only at footprints the picture's grid places near the corridor, and
//            tests a footprint's samples only where the bounds of a run of them reach it;
//   drive()  speed by the intelligent-driver rule (free speed from the lane limit and the
//            bends ahead, braking for the nearest of: what is ahead, a halt, the entry of a
//            junction it holds no reservation for), steering by pure pursuit of a point
//            on the route ahead, then the pose goes to the body.
//
// Why kinematic: the player's car (dynamic) hits it and gets collision events with contact
// points on both sides, yet cannot shove it off its lane; kinematic bodies get no contacts
// with each other or with static colliders, so the driver sees cars, pedestrians and halt
// volumes through its own box queries instead. Two guarantees do not rest on braking: the
// car never moves its front past the nearest solid footprint in its corridor, and never
// enters a junction connector it does not hold.

#include "core/object.h"
#include "vehicle/lane_network.h"

#include <array>
#include <span>
#include <string>

namespace kb {

class Transform;
class TrafficGrid;

// A footprint in the ground plane: a box with its heading, and how fast it moves.
struct TrafficBox {
    Vec2 centre;                 // world (x, z)
    Vec2 forward{0, 1};          // unit heading in (x, z)
    float halfWidth = 0.5f;      // metres across the heading
    float halfLength = 0.5f;     // metres along it
    Vec2 velocity;               // m/s in (x, z)
    const void* owner = nullptr; // the car it belongs to, so that a car skips itself

    // Whether p lies inside the box grown by `grow` metres on every side.
    bool contains(Vec2 p, float grow) const;
    // Whether two boxes overlap by more than `tolerance` metres (separating axes).
    bool overlaps(const TrafficBox& other, float tolerance) const;
    // The box of an object: its world position and heading, a width and a length.
    static TrafficBox of(const Transform& t, float width, float length);
};

// What the cars see in one physics step.
struct TrafficView {
    const LaneNetwork& network;
    std::span<const TrafficBox> obstacles; // solid things: traffic, the player, pedestrians
    std::span<const TrafficBox> halts;     // halt volumes that are active now
    LaneRandom& random;                    // route choices
    // The obstacles' grid; null (or not usable): a car looks at every obstacle.
    const TrafficGrid* grid = nullptr;
};

// Why a car is slowing or standing.
enum class TrafficWait { None, Obstacle, Halt, Junction };

struct TrafficCarSpec {
    std::string name = "TrafficCar";
    Vec2 size{1.8f, 4.2f};               // width, length in metres
    float mass = 1200;                   // kg
    Color color{0.75f, 0.75f, 0.78f, 1}; // the body's paint
    bool drawBody = true;                // false: the caller adds the drawn body itself
};

class TrafficCar : public Behaviour {
    KB_BEHAVIOUR(TrafficCar)
public:
    // Size as the driver sees it (the colliders carry the body's shape).
    float width = 1.8f;  // m
    float length = 4.2f; // m
    // Driver.
    float accelerationMs2 = 1.6f;        // comfortable speeding up
    float brakingMs2 = 2.8f;             // comfortable braking
    float emergencyBrakingMs2 = 9;       // the most the driver brakes
    float headwaySeconds = 1.2f;         // time gap kept to what is ahead
    float minimumGapMetres = 2;          // bumper gap kept when standing behind something
    float lateralAccelerationMs2 = 2.5f; // sets the speed through bends
    float maxCurvature = 0.3f;           // 1/m, the tightest turn the car can make
    float holdSeconds = 3;               // standing with a connector not yet entered

    // Puts the car on a lane at arc position s (metres of its centre), at rest, with no
    // route beyond that lane yet and no reservation.
    void place(const LaneNetwork& network, int lane, float s);
    // The two passes of a physics step (see the top of this file).
    void sense(const TrafficView& view);
    void drive(const TrafficView& view, float dt);

    // The junction connector this car claims this step (-1: none): it is the first of its
    // lane in line for it, close to the junction and not held back by a halt. How far its
    // front is from the connector's start, and since which step it has been claiming it:
    // the claim keeps its age until the car enters the connector (a claim that lapses for a
    // moment, behind a red light or while a crossing car passes, is not sent to the back).
    int requestedConnector() const { return request_; }
    float requestDistance() const { return requestDistance_; }
    std::int64_t requestSince() const { return requestSince_; }
    void setRequestSince(std::int64_t step) { requestSince_ = step; }
    // Whether the claim may be granted now: the exit lane has room for the whole car past
    // the connector, and nothing stands in the junction on its way. Claims that are not
    // ready neither get the connector nor keep others out.
    bool requestReady() const { return ready_; }
    // The connector the car holds (granted, being driven or just left), or -1. A car that
    // holds one it has not entered gives it back when a halt comes first or when it has
    // stood for holdSeconds, so that a grant never idles while the junction could be used.
    int heldConnector() const { return held_; }
    void grant(int connector);

    int lane() const { return routeCount_ > 0 ? route_[0] : -1; }
    float laneDistance() const { return s_; } // arc position of the centre on lane()
    float speed() const { return v_; }        // m/s, never negative
    float speedKmh() const { return kmhFromMetresPerSecond(v_); }
    TrafficWait waiting() const { return wait_; }
    // Metres from the front bumper to the nearest solid footprint in the corridor ahead
    // (a large value when there is none within the look-ahead).
    float clearAhead() const { return obstacleDist_; }
    // Seconds of game time the car has stood still without a break.
    float stoppedSeconds() const { return stopped_; }
    // The front has reached the end of a lane that leads nowhere: the car has left town.
    bool leftTown() const { return leftTown_; }
    TrafficBox footprint() const;

    void awake() override;
    void onTriggerEnter(Collider& other) override;

private:
    static constexpr int kRoute = 4;
    static constexpr int kSamples = 81;        // every half metre up to 40 m
    static constexpr float kSampleStep = 0.5f; // metres
    static constexpr float kNothing = 1e9f;    // "no such thing ahead"
    static constexpr int kChunk = 16;          // samples under one bounding box
    static constexpr int kChunks = (kSamples + kChunk - 1) / kChunk;
    static constexpr float kBoundsAhead = 1.5f; // metres the runs' bounds reach beyond them

    void extendRoute(const TrafficView& view);
    void sampleRoute(const LaneNetwork& network);
    float findObstacles(const TrafficView& view, float claimFrom, float exitFrom);
    void findHalts(const TrafficView& view);
    float edgeBetween(const TrafficBox& h, int a, int b);
    int firstInside(const TrafficBox& b, float grow, int limit);
    int firstInside(const TrafficBox& b, float grow, int limit, const Vec2* half);
    bool walkTo(int k, int& laneIndex, int& segment, Vec2& out) const;
    bool walkAt(float ahead, int& laneIndex, int& segment, Vec2& out) const;
    void fillChunk(int chunk, int upTo);
    Vec2 sample(int k) {
        const int c = k / kChunk;
        if (k - c * kChunk >= chunkTaken_[std::size_t(c)]) fillChunk(c, k + 1);
        return samples_[std::size_t(k)];
    }
    bool routePose(const LaneNetwork& network, float ahead, LanePose& out) const;
    void popLane();
    float freeSpeed(const LaneNetwork& network);
    float findFreeSpeed(const LaneNetwork& network) const;
    float idm(float gap, float leaderSpeed, float standstill, float freeV) const;
    void updateProgress(const LaneNetwork& network, float travel);
    void pushPose();

    std::array<int, kRoute> route_{};
    int routeCount_ = 0;
    float s_ = 0;        // arc position of the centre on route_[0]
    Vec2 position_;      // (x, z) of the centre, the commanded pose
    float yaw_ = 0;      // radians, 0 faces +z, positive toward +x
    Vec2 heading_{0, 1}; // (sin, cos) of yaw_, a unit vector in (x, z)
    float v_ = 0;        // m/s

    std::array<Vec2, kSamples> samples_{};
    int sampleCount_ = 0;
    // The samples are taken when a test first needs them, in runs of kChunk: each run has
    // bounds (found from its first sample, the next run's first and the lane points
    // between, without the others), how many of its samples are taken so far and where
    // the walk along the route stands for the next.
    std::array<Vec2, kChunks> chunkLo_{}, chunkHi_{};
    std::array<int, kChunks> chunkLane_{}, chunkSegment_{};
    std::array<std::uint8_t, kChunks> chunkTaken_{};
    Vec2 corridorLo_, corridorHi_;
    // Bounds that reach kBoundsAhead beyond their runs (see sampleRoute), taken with the car
    // at boundsS_, and where each run's walk started then.
    bool boundsKept_ = false;
    float boundsS_ = 0;
    std::array<int, kChunks> chunkStartLane_{}, chunkStartSegment_{};
    const LaneNetwork* sampledNet_ = nullptr;
    std::array<float, kRoute> routeLengths_{};
    // What the samples were taken from: a car that has not moved keeps them.
    bool sampled_ = false;
    float sampledS_ = 0;
    float sampledLength_ = 0;
    int sampledRouteCount_ = 0;
    std::array<int, kRoute> sampledRoute_{};
    int sampledLane_ = -1; // the lane and segment of the first sample, where the next walk starts
    int sampledSegment_ = 0;
    // The free speed and what it was found from.
    bool freeSpeedKnown_ = false;
    float freeSpeed_ = 0;
    float freeSpeedAt_ = 0;
    Vec3 freeSpeedFigures_; // length, brakingMs2, lateralAccelerationMs2
    int freeSpeedRouteCount_ = 0;
    std::array<int, kRoute> freeSpeedRoute_{};
    float obstacleDist_ = kNothing;
    float obstacleSpeed_ = 0; // along our way, m/s
    float haltDist_ = kNothing;
    float laneEndDist_ = kNothing; // front to the end of route_[0]
    bool junctionAhead_ = false;   // route_[1] is a junction connector we do not hold
    int request_ = -1;
    bool ready_ = false;
    float requestDistance_ = 0;
    std::int64_t requestSince_ = -1;
    int held_ = -1;
    bool pastHeld_ = false; // the held connector is behind the front; released once clear
    float holdIdle_ = 0;    // seconds stood with a grant not yet entered
    TrafficWait wait_ = TrafficWait::None;
    float stopped_ = 0;
    bool leftTown_ = false;
};

// Builds a traffic car under parent (or at the scene root): tag "TrafficCar", a kinematic
// RigidBody, a BoxCollider of the car's size and a TrafficCar. The spawner places it.
// A plain traffic car: a kinematic body, its collider and a painted car body to draw.
GameObject& buildTrafficCar(Scene& scene, GameObject* parent, const TrafficCarSpec& figures);

} // namespace kb
