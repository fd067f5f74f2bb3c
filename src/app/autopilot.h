#pragma once
// The autopilot: a driver model that plays a level through the same on-screen controls a
// player uses. Every physics step (after the world has moved) it looks at what a player
// sees - the navigation arrow's target, the next checkpoint's preview, the boxes, the
// cars ahead, its own speed and gear - and presses, releases or turns the controls of
// the selected controller type.
//
//   steering  pure pursuit toward a look-ahead point on the route (car -> target ->
//             next checkpoint); the look-ahead grows with speed
//   speed     the least of the cruise limit, the curvature limit, a stopping profile to
//             the next box and to a car ahead, and what the traffic rules ahead ask
//             (AutopilotRules: signs, lights, crossings, no-stop zones)
//   crossings before entering a crossing of the town's traffic it gives way while a
//             traffic car is in the crossing or about to enter it; once its nose is in,
//             it drives on (it must not stand in the crossing)
//   signals   a turn-signal volume ahead: the matching indicator button is pressed
//   boxes     a box is entered along its axis from its open side, slowly; a reverse box
//             is approached to a pose past its entry and backed in along the axis; while
//             the car is in a box (its bar runs, or it is parked) every control is let go
//   stuck     no progress for a few seconds: a short reverse with the wheel the other
//             way, then the route again
//   prompts   a panel a player answers before driving - the lesson description's OK, the
//             press-to-continue of parking and licence levels - is tapped first
//
// It keeps its own step counter as its clock, so a run is the same on every machine.

#include "app/autopilot_rules.h"
#include "core/automation.h"
#include "core/engine.h"
#include "core/handle.h"
#include "core/math.h"

#include <string>
#include <vector>

namespace kb {

class Behaviour;
class GameObject;
class MobileControls;
class VehicleController;

class Autopilot : public EngineSystem, public AutomationAutopilot {
public:
    struct Tuning {
        float cruiseKmh = 30;         // the limit in force on open road
        float creepKmh = 5;           // into a box
        float reverseKmh = 4;         // backing into a box
        float lateralAccel = 2.5f;    // m/s^2 allowed in a bend
        float stopDecel = 2.0f;       // m/s^2 planned when slowing for a stop
        float lookAheadMin = 4;       // m at rest
        float lookAheadPerMs = 0.6f;  // m of look-ahead per m/s of speed
        float stuckSeconds = 3;       // no progress for this long counts as stuck
        float stuckDistance = 0.5f;   // m of progress that is not stuck
        float recoverySeconds = 1.5f; // the reverse-and-retry lasts this long
        float reverseStaging = 10;    // m past a reverse box's mouth to stop before backing
        float giveWaySeconds = 3;     // a traffic car this close in time to a crossing has it
    };

    // What the driver is doing (tests and logs).
    enum class Phase {
        Off,         // not driving
        Waiting,     // no car, no controls, or nothing to drive to
        StartEngine, // pressing engine start
        Route,       // following the route
        Approach,    // into a box, nose first
        Stage,       // to the pose past a reverse box
        BackIn,      // backing into a reverse box
        LeaveBox,    // backing out of the box just done
        Parked,      // in a box: every control let go
        Recover,     // reverse-and-retry after getting stuck
        Hold,        // standing where a rule or the traffic asks it to
    };

    explicit Autopilot(Engine& engine);
    ~Autopilot() override;
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    Tuning tuning;

    // AutomationAutopilot: on needs a scene with a player car or on-screen controls.
    bool setAutopilot(bool on, std::string& error) override;
    bool on() const { return on_; }
    Phase phase() const { return phase_; }
    int stuckRecoveries() const { return recoveries_; }
    const AutopilotRules& rules() const { return rules_; }
    AutopilotRules& rules() { return rules_; }
    static const char* phaseName(Phase phase);

    // EngineSystem
    void physicsStep(float fixedDeltaSeconds) override;
    void sceneUnloading(Scene& scene) override;

private:
    enum class TargetKind { None, Waypoint, Box, ReverseBox };
    struct Target {
        TargetKind kind = TargetKind::None;
        Handle<GameObject> object;  // what the arrow points at (or the box fallen back on)
        Handle<Behaviour> box;      // ClassicParkingSpot or NeonFinish, for boxes
        Handle<GameObject> preview; // the next checkpoint, shown in yellow
        Vec3 center{};              // box centre (world), or the waypoint
        Vec3 entry{};               // unit, from the box centre out through its open side
        Vec3 side{};                // unit, across the box, toward where the car came from
        float halfLength = 0;       // box extent along `entry`
    };
    struct Command {
        int direction = 0;  // 1 forward, -1 backward, 0 let go of everything
        float speedKmh = 0; // wanted speed in that direction
        float steerDegrees = 0;
        bool hold = false; // brake to a stand (and let go once standing)
    };

    void reset();
    void release(MobileControls& controls);
    bool startEngine();   // taps engine start, at most every half second
    bool answerPrompts(); // taps a shown prompt's button; true when one was tapped
    void refreshTarget(const VehicleController& car);
    bool acquire(GameObject* object, const VehicleController& car, Target& out) const;
    GameObject* nearestEnabledBox(Vec3 from);
    bool boxHoldsCar() const;
    Command plan(const VehicleController& car);
    Command follow(const VehicleController& car, const Vec3* points, int count, int direction,
                   float speedKmh) const;
    // Metres the car's centre may still travel before standing behind what is ahead.
    float carAheadStopMetres(const VehicleController& car, float routeMetres);
    // Metres the car's centre may still travel before standing at the edge of the next
    // crossing on the route while traffic has it; 1e9 when the way is free.
    float giveWayStopMetres(const VehicleController& car, const Vec3* points, int count) const;
    int rulesRoute(Vec3* points) const; // at most 4 points
    void obeyRules(const VehicleController& car, Command& command);
    void signal(const VehicleController& car, int side);
    void rescanObstacles(const VehicleController& car);
    void watchProgress(const VehicleController& car, Command& command);
    void apply(MobileControls& controls, const VehicleController& car, const Command& command);

    Engine& engine_;
    bool on_ = false;
    Phase phase_ = Phase::Off;
    long long step_ = 0;
    float dt_ = 0.02f;

    Target target_;
    Handle<GameObject> lastArrowTarget_;
    bool previousBoxTouched_ = false; // the box before this target held the car
    bool backingIn_ = false;          // past a reverse box's staging pose
    bool controlsProblemLogged_ = false;
    Vec3 leaveStart_{};
    Vec3 stageStart_{};

    long long lastEnginePress_ = -1000000;
    long long lastPromptTap_ = -1000000;
    long long lastIndicatorPress_ = -1000000;
    bool indicatorProblemLogged_ = false;
    AutopilotRules rules_;
    bool engineProblemLogged_ = false;

    Vec3 progressAnchor_{};
    long long progressStep_ = 0;
    long long recoverUntil_ = 0;
    int recoverSteer_ = 1;
    int recoverDirection_ = -1;
    int recoveries_ = 0;

    std::vector<Handle<GameObject>> obstacles_;
    Handle<Behaviour> traffic_; // the scene's TrafficSpawner: its crossings and cars
    long long obstaclesScannedAt_ = -1000000;
    std::vector<Handle<Behaviour>> boxes_; // every box of the scene, for the fallback
    long long boxesScannedAt_ = -1000000;
};

} // namespace kb
