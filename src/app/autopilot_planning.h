#pragma once
// What the autopilot's driver decides to do with what it sees: which way to go, how fast
// and where to point the wheels. It follows the route by pure pursuit with a look-ahead
// that grows with speed, keeps to the least of the cruise limit, the bend's limit and a
// stopping profile to what is ahead, enters a box along its axis (a reverse box by way of
// a pose past its mouth), keeps to what the traffic rules ask, and backs off and retries
// when it makes no progress. While the car is in a box (its bar runs, or it is parked) it
// asks for nothing, so every control is let go. It reads no scene and presses nothing.

#include "app/autopilot_frame.h"
#include "app/autopilot_rules.h"

namespace kb {

class AutopilotPerception;
class VehicleController;

struct AutopilotTuning {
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
enum class AutopilotPhase {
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

const char* autopilotPhaseName(AutopilotPhase phase);

// What the controls are asked for this step.
struct AutopilotCommand {
    int direction = 0;  // 1 forward, -1 backward, 0 let go of everything
    float speedKmh = 0; // wanted speed in that direction
    float steerDegrees = 0;
    bool hold = false; // brake to a stand (and let go once standing)
    // A box holds the car: let go of all but a held brake, which is let go once the car
    // stands (its release sets the car's normal drag, which would undo the box's damping
    // while the car still rolls).
    bool settle = false;
};

class AutopilotPlanner {
public:
    AutopilotPlanner(const AutopilotTuning& tuning, const pilot::Clock& clock)
        : tuning_(tuning), clock_(clock) {}

    AutopilotPhase phase = AutopilotPhase::Off;
    int recoveries() const { return recoveries_; }

    void reset();
    // A new target: progress is measured afresh, and out of a box just done it backs first.
    void targetChanged(const VehicleController& car, bool leftBox);
    // The way to the target, at the speed the road and the box allow.
    AutopilotCommand plan(const VehicleController& car, const AutopilotPerception& seen);
    // Slows `command` to the rules' limit and stops it where the rules ask, or
    // `behindMetres` on (behind a car or a person, or short of a crossing the traffic has).
    void keepToRules(const VehicleController& car, const AutopilotRules::Advice& advice,
                     float behindMetres, AutopilotCommand& command);
    // Replaces `command` with a short reverse, wheel the other way, when the car has made
    // no progress for a while, and while that reverse lasts.
    void watchProgress(const VehicleController& car, AutopilotCommand& command);

private:
    AutopilotCommand follow(const VehicleController& car, const Vec3* points, int count,
                            int direction, float speedKmh) const;

    const AutopilotTuning& tuning_;
    const pilot::Clock& clock_;
    bool backingIn_ = false; // past a reverse box's staging pose
    Vec3 leaveStart_{};

    Vec3 progressAnchor_{};
    long long progressStep_ = 0;
    long long recoverUntil_ = 0;
    int recoverSteer_ = 1;
    int recoverDirection_ = -1;
    int recoveries_ = 0;
};

} // namespace kb
