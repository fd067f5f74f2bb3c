// The drivable car's physics step. Everything is worked out along the car's own axes:
// the longitudinal speed takes the engine, the brakes and the resistances; the sideways
// speed decays by the tyres' grip; the yaw rate follows the front wheels. The result is
// written to the rigid body as its velocity for the coming step, so contacts from the
// previous step are kept (they are part of the velocity read here).

#include "vehicle/vehicle_controller.h"

#include "core/engine.h"
#include "core/log.h"
#include "physics/rigid_body.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/player_vehicle.h"

#include <cmath>

namespace kb {

KB_REGISTER(VehicleController, KB_OP(startEngine), KB_OP(killEngine),
            KB_OP_AS(setSteeringLock, void (VehicleController::*)(float, float)), KB_FIELD(mass),
            KB_FIELD(power), KB_FIELD(topSpeedKmh), KB_FIELD(brakeForce), KB_FIELD(maxSteerAngle),
            KB_FIELD(highSpeedSteerAngle), KB_FIELD(highSpeedSteerAngleAtSpeed),
            KB_FIELD(wheelbase), KB_FIELD(isPlayer), KB_FIELD(indicatorState),
            KB_FIELD(externalInput))

namespace {

// Below this |velocity| (m/s) a reading counts as standing still.
constexpr float kStillMs = metresPerSecondFromKmh(0.01f);
// The share of the top speed over which the limiter takes the drive away.
constexpr float kLimiterBand = 0.015f;

// Moves v toward 0 by amount, never past it.
float towardZero(float v, float amount) {
    if (std::fabs(v) <= amount) return 0;
    return v > 0 ? v - amount : v + amount;
}

float moveToward(float from, float to, float step) {
    if (std::fabs(to - from) <= step) return to;
    return from < to ? from + step : from - step;
}

} // namespace

void VehicleController::startEngine() {
    engineRunning_ = true;
}

void VehicleController::killEngine() {
    engineRunning_ = false;
}

float VehicleController::speedKmh() const {
    const RigidBody* body = body_.get();
    if (!body) return 0;
    const float ms = body->velocity().length();
    return ms < kStillMs ? 0.0f : kmhFromMetresPerSecond(ms);
}

int VehicleController::direction() const {
    const RigidBody* body = body_.get();
    if (!body || speedKmh() == 0) return 0;
    const Vec3 v = body->velocity();
    const float along = dot(v, transform().forward());
    if (along > kStillMs) return 1;
    if (along < -kStillMs) return -1;
    return 0;
}

float VehicleController::steerLimitAt(float kmh) const {
    const float t =
        highSpeedSteerAngleAtSpeed > 0 ? clamp01(kmh / highSpeedSteerAngleAtSpeed) : 1.0f;
    return lerp(maxSteerAngle, highSpeedSteerAngle, t);
}

void VehicleController::setSteeringLock(float maxSteerDegrees, float highSpeedSteerDegrees) {
    maxSteerAngle = maxSteerDegrees;
    highSpeedSteerAngle = highSpeedSteerDegrees;
}

DriveInput VehicleController::currentInput() const {
    if (externalInput) return input;
    if (!isPlayer || PlayerVehicle::active() != this) return {};
    MobileControls* controls = MobileControls::instance.get();
    if (!controls || !controls->isActiveAndEnabled()) return {};
    return {controls->throttleInput(), controls->brakeInput(), controls->steerInput()};
}

void VehicleController::awake() {
    RigidBody* body = gameObject().getComponent<RigidBody>();
    body_ = body;
    if (!body) {
        Log::error("VehicleController on '" + gameObject().path() +
                   "': no RigidBody on the object; the car cannot drive");
        return;
    }
    if (mass > 0) body->mass = mass;
}

void VehicleController::onEnable() {
    if (isPlayer) PlayerVehicle::setActive(this);
}

void VehicleController::fixedUpdate() {
    RigidBody* body = body_.get();
    if (!body) {
        body = gameObject().getComponent<RigidBody>();
        if (!body) return; // awake said so
        body_ = body;
    }
    if (isPlayer && !PlayerVehicle::active()) PlayerVehicle::setActive(this);

    const float carMass = mass > 0 ? mass : 1.0f;
    if (body->mass != carMass) body->mass = carMass;
    const float dt = engine().clock().fixedDeltaTime;

    // The car's axes in the ground plane.
    const float yaw = transform().rotation().yawDegrees() * kDegToRad;
    const Vec3 forward{std::sin(yaw), 0, std::cos(yaw)};
    const Vec3 right{std::cos(yaw), 0, -std::sin(yaw)};
    const Vec3 v = body->velocity();
    float along = dot(v, forward);
    float side = dot(v, right);

    DriveInput in = currentInput();
    in.throttle = clamp01(in.throttle);
    in.brake = clamp01(in.brake);
    in.steer = std::clamp(in.steer, -1.0f, 1.0f);

    // Gear: chosen only at rest, and only with the engine running, so a held brake first
    // stops the car and only then backs it up.
    if (atRest_ && engineRunning_) {
        if (!reverse_ && in.brake > 0 && in.throttle == 0)
            reverse_ = true;
        else if (reverse_ && in.throttle > 0 && in.brake == 0)
            reverse_ = false;
    }
    const float gear = reverse_ ? -1.0f : 1.0f;
    const float drivePedal = reverse_ ? in.brake : in.throttle;
    const float brakePedal = reverse_ ? in.throttle : in.brake;

    // Engine: power over speed, traction-limited, cut by the limiter at the top speed. The
    // body's linear drag works against it, so a weak car tops out below its limiter.
    if (engineRunning_ && drivePedal > 0) {
        const float top = metresPerSecondFromKmh(reverse_ ? reverseTopSpeedKmh : topSpeedKmh);
        const float speed = std::max(along * gear, 0.0f);
        // The limiter eases the drive off over the last few per cent below the top speed.
        const float fade = top > 0 ? clamp01((top - speed) / (kLimiterBand * top)) : 0.0f;
        const float powerAccel = power * 1000 / (carMass * std::max(speed, 1.0f));
        along += gear * drivePedal * std::min(tractionAcceleration, powerAccel) * fade * dt;
    }

    // Brakes and resistances oppose the motion and stop at zero, never reversing it.
    float resist = rollingResistance;
    if (brakePedal > 0) resist += brakePedal * brakeForce / carMass;
    if (drivePedal == 0) resist += engineBraking;
    along = towardZero(along, resist * dt);
    // Below walking speed a held brake stops the car dead: it has come to rest, and the
    // next step may select reverse.
    if (brakePedal > 0 && std::fabs(along) < metresPerSecondFromKmh(reverseSpeedKmh)) along = 0;

    // Tyres: sideways sliding decays.
    side *= std::exp(-lateralGrip * dt);

    const bool noPedal = in.throttle == 0 && in.brake == 0;
    const float restMs = metresPerSecondFromKmh(restSpeedKmh);
    if (noPedal && std::sqrt(along * along + side * side) < restMs) {
        along = 0;
        side = 0;
    } else if (along == 0 && std::fabs(side) < restMs) {
        side = 0; // braked to a stop: leave no creeping remainder
    }

    // Steering: the wheels follow the input; the body turns as a bicycle would, no faster
    // than the tyres can carry the car round.
    const float kmh = kmhFromMetresPerSecond(std::sqrt(along * along + side * side));
    steerAngle_ = moveToward(steerAngle_, in.steer * steerLimitAt(kmh), steerSpeed * dt);
    float yawRate = 0;
    if (along != 0 && wheelbase > 0) {
        yawRate = along * std::tan(steerAngle_ * kDegToRad) / wheelbase;
        const float cap = maxLateralAcceleration / std::max(std::fabs(along), 0.1f);
        yawRate = std::clamp(yawRate, -cap, cap);
    }

    atRest_ = along == 0 && side == 0;
    body->setVelocity(forward * along + right * side);
    body->setAngularVelocity({0, yawRate, 0});
}

} // namespace kb
