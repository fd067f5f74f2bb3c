// What the autopilot's driver decides: the way, the speed and the wheel, on the route, into
// a box, under the rules and when stuck (see autopilot_planning.h).

#include "app/autopilot_planning.h"

#include "app/autopilot_perception.h"
#include "core/core.h"
#include "vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kb {
namespace {

using pilot::CarFrame;
using pilot::flat;
using pilot::frameOf;

// The point `distance` metres along the polyline that starts at `from`.
Vec3 pointAlong(Vec3 from, const Vec3* points, int count, float distance) {
    Vec3 a = from;
    for (int i = 0; i < count; ++i) {
        const Vec3 b = flat(points[i]);
        const float len = (b - a).length();
        // Zero-length legs are passed over, so the division is safe. With legs of 3 m and 10 m and
        // a distance of 5, the first leg uses up 3 and the result lies 2 m along the second.
        if (len >= distance && len > 1e-6f) return a + (b - a) * (distance / len);
        distance -= len;
        a = b;
    }
    // A polyline shorter than the distance yields its last point, and an empty one yields `from`.
    return a;
}

} // namespace

const char* autopilotPhaseName(AutopilotPhase phase) {
    switch (phase) {
    case AutopilotPhase::Off:
        return "off";
    case AutopilotPhase::Waiting:
        return "waiting";
    case AutopilotPhase::StartEngine:
        return "start engine";
    case AutopilotPhase::Route:
        return "route";
    case AutopilotPhase::Approach:
        return "approach";
    case AutopilotPhase::Stage:
        return "stage";
    case AutopilotPhase::BackIn:
        return "back in";
    case AutopilotPhase::LeaveBox:
        return "leave box";
    case AutopilotPhase::Parked:
        return "parked";
    case AutopilotPhase::Recover:
        return "recover";
    case AutopilotPhase::Hold:
        return "hold";
    }
    return "?";
}

void AutopilotPlanner::reset() {
    backingIn_ = false;
    progressStep_ = clock_.step;
    // watchProgress recovers while the clock is below this step, so zero ends a recovery in
    // progress.
    recoverUntil_ = 0;
}

void AutopilotPlanner::targetChanged(const VehicleController& car, bool leftBox) {
    backingIn_ = false;
    progressStep_ = clock_.step;
    progressAnchor_ = frameOf(car).position;
    if (leftBox) {
        // The phase itself carries the manoeuvre from step to step: while it is LeaveBox, plan
        // skips driving to the new target and backs away from `leaveStart_`.
        phase = AutopilotPhase::LeaveBox;
        leaveStart_ = frameOf(car).position;
    }
}

// ------------------------------------------------------------------------- steering

// Pure pursuit of the point a look-ahead along `points`, at most `speedKmh` and what the
// bend allows (never below creeping pace).
AutopilotCommand AutopilotPlanner::follow(const VehicleController& car, const Vec3* points,
                                          int count, int direction, float speedKmh) const {
    const CarFrame cf = frameOf(car);
    const float speed = metresPerSecondFromKmh(car.speedKmh());
    const float lookAhead = tuning_.lookAheadMin + tuning_.lookAheadPerMs * speed;
    const Vec3 aim = pointAlong(cf.rearAxle, points, count, lookAhead);
    // Backing up flips both axes, so alpha is measured from the way the car travels, not from its
    // nose.
    const Vec3 heading = cf.forward * float(direction);
    const Vec3 right = cf.right * float(direction);
    const Vec3 d = aim - cf.rearAxle;
    const float alpha = std::atan2(dot(d, right), dot(d, heading));
    // The floor keeps the curvature finite when the aim point falls on the rear axle.
    const float distance = std::max(d.length(), 0.5f);
    // The arc through the rear axle and the aim point, tangent to the heading. An aim 5 m off at
    // 30 degrees gives 2 * 0.5 / 5 = 0.2 per metre, which a 2.6 m wheelbase turns into about 27
    // degrees of steering.
    const float curvature = 2 * std::sin(alpha) / distance;
    float steer = std::atan(curvature * cf.wheelbase) * kRadToDeg;
    // Backing up, the wheels turn the other way for the same bend of the path.
    if (direction < 0) steer = -steer;
    // With the aim behind, the sine shrinks again toward 180 degrees and would ask for too little
    // wheel, so full lock is used instead.
    if (std::fabs(alpha) > kPi / 2) steer = (steer >= 0 ? 1.0f : -1.0f) * car.maxSteerAngle;

    float limit = speedKmh;
    // Lateral acceleration is speed squared times curvature, solved here for speed. The test
    // avoids dividing by almost nothing on a straight.
    if (std::fabs(curvature) > 1e-4f)
        limit = std::min(
            limit, kmhFromMetresPerSecond(std::sqrt(tuning_.lateralAccel / std::fabs(curvature))));
    if (std::fabs(alpha) > kPi / 2) limit = std::min(limit, 8.0f);
    // The creep floor gives way to a caller asking for less than creep, so the bend limit can
    // never raise the requested speed.
    return {direction, std::max(limit, std::min(speedKmh, tuning_.creepKmh)), steer};
}

// ------------------------------------------------------------------------- route and boxes

AutopilotCommand AutopilotPlanner::plan(const VehicleController& car,
                                        const AutopilotPerception& seen) {
    // Checked before the phase and the target kind, so a car already in its box settles whatever
    // manoeuvre was under way.
    if (seen.boxHoldsCar()) {
        phase = AutopilotPhase::Parked;
        AutopilotCommand settle;
        settle.settle = true;
        return settle;
    }
    const AutopilotTarget& target = seen.target();
    const CarFrame cf = frameOf(car);
    const float halfCar = car.length * 0.5f;
    switch (target.kind) {
    case AutopilotTargetKind::None:
        phase = AutopilotPhase::Waiting;
        return {};

    case AutopilotTargetKind::Waypoint: {
        // Breaking out of the switch leads to the shared leave-box code below it, which has to
        // finish before this target is driven to.
        if (phase == AutopilotPhase::LeaveBox) break;
        phase = AutopilotPhase::Route;
        Vec3 points[2] = {target.center, target.center};
        int count = 1;
        if (GameObject* p = target.preview.get(); p && p->activeInHierarchy()) {
            points[1] = flat(p->transform.position());
            count = 2;
        }
        return follow(car, points, count, 1, tuning_.cruiseKmh);
    }

    case AutopilotTargetKind::Box: {
        if (phase == AutopilotPhase::LeaveBox) break;
        phase = AutopilotPhase::Approach;
        // The look-ahead point runs along the box's axis, so the car lines up as it comes.
        const float s = dot(cf.position - target.center, target.entry);
        const float speed = metresPerSecondFromKmh(car.speedKmh());
        const float lookAhead = tuning_.lookAheadMin + tuning_.lookAheadPerMs * speed;
        // The aim slides down the axis ahead of the car and stops at the centre. With a look-ahead
        // of 4 m, a car 10 m out aims 6 m out, and one 3 m out aims at the centre.
        const Vec3 aim =
            target.center + target.entry * std::clamp(s - lookAhead, 0.0f, std::max(s, 0.0f));
        const float gap =
            std::max(0.0f, (cf.position - target.center).length() - target.halfLength - halfCar);
        // The highest speed from which `stopDecel` can still stop within the gap. Creep is added
        // so the car keeps rolling into the box once the gap is zero.
        const float stopKmh =
            kmhFromMetresPerSecond(std::sqrt(2 * tuning_.stopDecel * gap)) + tuning_.creepKmh;
        Vec3 points[2] = {aim, target.center};
        return follow(car, points, 2, 1, std::min(tuning_.cruiseKmh, stopKmh));
    }

    case AutopilotTargetKind::ReverseBox: {
        if (phase == AutopilotPhase::LeaveBox) break;
        const Vec3 mouth = target.center + target.entry * target.halfLength;
        const Vec3 stage = mouth + target.entry * (tuning_.reverseStaging + halfCar);
        if (!backingIn_) {
            phase = AutopilotPhase::Stage;
            // Swing wide on the near side, then out along the axis, nose away from the box.
            const Vec3 wide = mouth + target.entry * (halfCar + 2) + target.side * 5.0f;
            const Vec3 toStage = stage - cf.position;
            // True once the car has crossed the line through `wide` at right angles to the leg
            // toward `stage`; the wide point is then dropped from the path.
            const bool pastWide = dot(cf.position - wide, stage - wide) > 0;
            const bool aligned = dot(cf.forward, target.entry) > 0.6f;
            // The second condition catches a car that missed the 2 m circle but has driven past
            // the staging point roughly in line; otherwise it would circle back for it.
            if (toStage.length() < 2.0f ||
                (pastWide && aligned && dot(toStage, stage - wide) <= 0)) {
                // Stays set across steps, so the staging test is not repeated while backing;
                // control falls through to BackIn in this same step.
                backingIn_ = true;
                Log::info("autopilot: backing into the reverse box");
            } else {
                const float gap = std::max(0.0f, toStage.length() - 1.0f);
                const float stopKmh =
                    kmhFromMetresPerSecond(std::sqrt(2 * tuning_.stopDecel * gap)) +
                    tuning_.creepKmh;
                Vec3 points[2] = {wide, stage};
                const int first = pastWide ? 1 : 0;
                return follow(car, points + first, 2 - first, 1,
                              std::min(tuning_.cruiseKmh, stopKmh));
            }
        }
        phase = AutopilotPhase::BackIn;
        const float s = dot(cf.rearAxle - target.center, target.entry);
        const float lateral = std::fabs(dot(cf.rearAxle - target.center, target.side));
        if (s < target.halfLength + 1 && lateral > 2.5f) {
            backingIn_ = false; // off the axis at the mouth: go round again
            phase = AutopilotPhase::Stage;
            return {};
        }
        const float lookAhead = tuning_.lookAheadMin + 1;
        // The aim leads the rear axle into the box but stops at its far end. With a half length of
        // 2.5 and a look-ahead of 4, s = 6 aims at 2 and s = 1 aims at -2.5.
        const Vec3 aim = target.center + target.entry * std::max(s - lookAhead, -target.halfLength);
        Vec3 points[1] = {aim};
        AutopilotCommand c = follow(car, points, 1, -1, tuning_.reverseKmh);
        // Replaces the bend limit from follow with one steady reversing speed.
        c.speedKmh = tuning_.reverseKmh;
        return c;
    }
    }

    // Out of the box just done, backwards, turning the nose toward the next target.
    const Vec3 d = target.center - cf.position;
    const float alpha = std::atan2(dot(d, cf.right), dot(d, cf.forward));
    const float backed = (cf.position - leaveStart_).length();
    // Ends after a car length and a half metre more than one, or earlier once the target is within
    // 40 degrees of the nose.
    if (backed > car.length + 1.5f || std::fabs(alpha) < 40 * kDegToRad) {
        phase = AutopilotPhase::Waiting; // the next step plans the new target
        return {};
    }
    // In reverse, wheels turned left swing the nose right, so the lock is opposite to the target's
    // side.
    return {-1, tuning_.reverseKmh + 2, (alpha > 0 ? -1.0f : 1.0f) * car.maxSteerAngle};
}

// ------------------------------------------------------------------------- rules

void AutopilotPlanner::keepToRules(const VehicleController& car,
                                   const AutopilotRules::Advice& advice, float behindMetres,
                                   AutopilotCommand& c) {
    // Never inside a no-stop zone when there is room before it.
    const float behind = advice.placeStop(behindMetres);
    const float stop = std::min(behind, advice.stopMetres);
    c.speedKmh = std::min(c.speedKmh, advice.limitKmh);
    // Distances this large, such as the 1e9 perception returns for a free way, mean there is
    // nothing to stop for.
    if (stop > 1e8f) return;
    const float along = car.speedKmh() * float(car.direction());
    // With a deceleration of 2 and 9 m left this allows 6 m/s, or 21.6 km/h. The last 0.3 m counts
    // as arrived.
    const float stopKmh =
        stop <= 0.3f ? 0.0f : kmhFromMetresPerSecond(std::sqrt(2 * tuning_.stopDecel * stop));
    if (stopKmh >= c.speedKmh) return;
    c.speedKmh = stopKmh;
    // Slight overspeed is left to the lower target speed; `hold` is set from 1.5 km/h over, or at
    // the stop itself.
    if (stop <= 0.3f || along > stopKmh + 1.5f) c.hold = true;
    if (stop <= 0.3f && car.speedKmh() == 0) phase = AutopilotPhase::Hold;
}

// ------------------------------------------------------------------------- stuck

void AutopilotPlanner::watchProgress(const VehicleController& car, AutopilotCommand& command) {
    const CarFrame cf = frameOf(car);
    // A running recovery overrides the plan's command until its last step.
    if (clock_.step < recoverUntil_) {
        phase = AutopilotPhase::Recover;
        command = {recoverDirection_, 6, float(recoverSteer_) * car.maxSteerAngle};
        // Restarts the timer here, so the retry gets the full `stuckSeconds` instead of being
        // judged by the time before the recovery.
        if (clock_.step + 1 == recoverUntil_) {
            progressStep_ = clock_.step;
            progressAnchor_ = cf.position;
        }
        return;
    }
    // Standing on purpose is not being stuck, so the timer restarts.
    if (command.direction == 0 || command.speedKmh < 1) {
        progressStep_ = clock_.step;
        progressAnchor_ = cf.position;
        return;
    }
    // The anchor moves only after real travel, so rocking on the spot still counts as stuck.
    if ((cf.position - progressAnchor_).length() > tuning_.stuckDistance) {
        progressStep_ = clock_.step;
        progressAnchor_ = cf.position;
        return;
    }
    if (float(clock_.step - progressStep_) * clock_.dt < tuning_.stuckSeconds) return;
    ++recoveries_;
    // Opposite direction and opposite lock to the failed command; a straight wheel counts as left
    // and recovers to the positive side.
    recoverDirection_ = -command.direction;
    recoverSteer_ = command.steerDegrees > 0 ? -1 : 1;
    recoverUntil_ = clock_.step + clock_.steps(tuning_.recoverySeconds);
    // Logged before the phase changes, so the message names the phase that got stuck.
    Log::info("autopilot: stuck in phase " + std::string(autopilotPhaseName(phase)) +
              "; reversing and retrying");
    phase = AutopilotPhase::Recover;
    command = {recoverDirection_, 6, float(recoverSteer_) * car.maxSteerAngle};
}

} // namespace kb
