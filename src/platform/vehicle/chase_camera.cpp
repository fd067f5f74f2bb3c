// The chase camera. Smoothing uses 1 - exp(-rate * dt), so the glide is the same for
// any frame length, and it is in game time: paused, the camera holds still.

#include "vehicle/chase_camera.h"

#include "core/clock.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

#include <cmath>

namespace kb {

KB_REGISTER(ChaseCamera, KB_OP(snap), KB_FIELD(distance), KB_FIELD(height), KB_FIELD(pitch),
            KB_FIELD(lookBack))

Transform* ChaseCamera::currentTarget() const {
    if (target) return target;
    VehicleController* car = PlayerVehicle::active();
    return car ? &car->transform() : nullptr;
}

void ChaseCamera::snap() {
    snapNext_ = true;
}

void ChaseCamera::onEnable() {
    snapNext_ = true;
}

void ChaseCamera::lateUpdate() {
    Transform* t = currentTarget();
    if (!t) return;
    GameObject& followed = t->gameObject();
    if (followed_.get() != &followed) {
        followed_ = followed.handle();
        snapNext_ = true;
    }

    if (lookBack != lookingBack_) {
        lookingBack_ = lookBack;
        snapNext_ = true; // a cut: gliding round would pass through the car
    }
    const float carYaw = t->rotation().yawDegrees() + (lookBack ? 180.0f : 0.0f);
    if (snapNext_) {
        yaw_ = carYaw;
    } else {
        float turn = carYaw - yaw_;
        while (turn > 180)
            turn -= 360;
        while (turn < -180)
            turn += 360;
        yaw_ += turn * (1 - std::exp(-rotationSmoothing * Time::deltaTime()));
    }

    const float r = yaw_ * kDegToRad;
    const Vec3 back{-std::sin(r), 0, -std::cos(r)};
    const Vec3 wanted = t->position() + back * distance + Vec3{0, height, 0};
    Vec3 position = wanted;
    if (!snapNext_) {
        const float k = 1 - std::exp(-positionSmoothing * Time::deltaTime());
        position = lerp(transform().position(), wanted, k);
    }
    snapNext_ = false;
    transform().setPositionAndRotation(position, Quat::euler(pitch, yaw_, 0));
}

} // namespace kb
