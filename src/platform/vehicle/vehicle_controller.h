#pragma once
// The drivable car. It sits on the car's root object next to the RigidBody (and the
// colliders) and drives that body in fixedUpdate, in game time only, so a run is the
// same on every machine. The model, per physics step:
//
//   engine    a car starts with its engine OFF; startEngine() (the dashboard button)
//             turns it on. No drive force while it is off; the brakes still work.
//   throttle  drive force = power / speed, limited by tyre traction at low speed, and
//             a limiter that eases it off just below topSpeedKmh. Against the body's
//             linear drag (v x drag) a car whose power is short of
//             mass x drag x top speed^2 tops out below its limiter instead.
//   brake     brakeForce against the motion. Below walking speed (reverseSpeedKmh) it
//             stops the car dead; held on at rest (engine running) it selects reverse, and
//             then the brake pedal drives backwards up to reverseTopSpeedKmh while gas
//             brakes. Gas held at rest selects forward again.
//   coasting  rolling resistance and engine braking slow a car with no pedal pressed;
//             below restSpeedKmh with no pedal the car is snapped to a full stop, so
//             speedKmh() reads exactly 0 at rest.
//   steering  the steer angle follows the input at steerSpeed, its limit blended from
//             maxSteerAngle at rest to highSpeedSteerAngle at highSpeedSteerAngleAtSpeed;
//             the yaw rate is the bicycle model's (speed x tan(angle) / wheelbase),
//             capped by the tyres' lateral grip (maxLateralAcceleration).
//   grip      sideways sliding decays by lateralGrip per second, so the car follows
//             its wheels instead of drifting like on ice.
//   drag      the RigidBody's linear drag (the game sets it: 0.05 normally, higher to
//             damp the car) acts on top of all this.
//
// Input: the player car (isPlayer, registered as PlayerVehicle::active()) reads the
// scene's MobileControls; any car can instead be driven through `input` with
// externalInput set (traffic, tests, the autopilot).

#include "core/object.h"
#include "physics/rigid_body.h"
#include "vehicle/steering_lock.h"

namespace kb {

// The car's turn indicators, as the game stores and compares them.
enum class IndicatorState : int { Off = 0, Right = 1, Left = 2, All = 3 };

// Pedals and steering for one step.
struct DriveInput {
    float throttle = 0; // 0 .. 1, the gas pedal
    float brake = 0;    // 0 .. 1, the brake pedal (reverse when held at rest)
    float steer = 0;    // -1 full left .. 1 full right
};

class VehicleController : public Behaviour {
    KB_BEHAVIOUR(VehicleController)
public:
    // Car figures (data/cars.json sets them per car).
    float mass = 1200;              // kg, given to the RigidBody
    float power = 130;              // kW at the wheels
    float topSpeedKmh = 160;        // forward
    float reverseTopSpeedKmh = 20;  // backwards
    float tractionAcceleration = 4; // m/s^2: what the tyres pass on at low speed
    float brakeForce = 9000;        // N
    float width = 1.8f;             // m, body footprint (the colliders carry the shape)
    float length = 4.2f;            // m
    float wheelbase = 2.6f;         // m, front to rear axle

    // Steering.
    float maxSteerAngle = 40;               // degrees at rest
    float highSpeedSteerAngle = 20;         // degrees at and above the speed below
    float highSpeedSteerAngleAtSpeed = 100; // km/h
    float steerSpeed = 120;                 // degrees per second the wheels turn
    float maxLateralAcceleration = 8;       // m/s^2 the tyres hold in a turn
    float lateralGrip = 12;                 // per second: sideways sliding decay

    // Resistance and rest.
    float rollingResistance = 0.15f; // m/s^2, always against the motion
    float engineBraking = 0.6f;      // m/s^2 more with no pedal pressed
    float restSpeedKmh = 0.5f;       // below this with no pedal the car stops dead
    float reverseSpeedKmh = 5;       // walking speed: below it the brake stops the car dead

    bool isPlayer = false; // registers as PlayerVehicle::active() when it becomes active
    IndicatorState indicatorState = IndicatorState::Off;

    bool externalInput = false; // drive from `input` instead of the on-screen controls
    DriveInput input;

    // Engine.
    bool engineRunning() const { return engineRunning_; }
    void startEngine();
    void killEngine();

    // |velocity| x 3.6; exactly 0 at rest.
    float speedKmh() const;
    // 1 moving forward, -1 moving backwards, 0 at rest.
    int direction() const;
    // Whether reverse is selected (the brake pedal drives backwards).
    bool inReverse() const { return reverse_; }
    // The front wheels' angle now, degrees, positive right.
    float steerAngle() const { return steerAngle_; }
    // The steering limit at a speed: maxSteerAngle blended toward highSpeedSteerAngle.
    float steerLimitAt(float speedKmh) const;

    void setIndicator(IndicatorState state) { indicatorState = state; }
    // Sets both steer angles: the lock the game chose for this car.
    void setSteeringLock(float maxSteerDegrees, float highSpeedSteerDegrees);
    void setSteeringLock(const SteeringLock& lock) {
        setSteeringLock(lock.maxSteerAngle, lock.highSpeedSteerAngle);
    }

    // The rigid body on the car's object (null until awake, or when there is none).
    RigidBody* rigidBody() const { return body_.get(); }
    // The pedals and steering the car reads this step.
    DriveInput currentInput() const;

    void awake() override;
    void onEnable() override;
    void fixedUpdate() override;

private:
    Handle<RigidBody> body_; // a handle: the body may be removed before the car
    bool engineRunning_ = false;
    bool reverse_ = false;
    bool atRest_ = true;
    float steerAngle_ = 0;
};

} // namespace kb
