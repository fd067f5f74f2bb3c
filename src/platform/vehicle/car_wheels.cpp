// The wheels' roll and steer and the brake lamps (car_wheels.h).

#include "vehicle/car_wheels.h"

#include "core/clock.h"
#include "core/engine.h"
#include "core/operations.h"
#include "physics/rigid_body.h"
#include "render/mesh_renderer.h"
#include "vehicle/vehicle_controller.h"

#include <cmath>

namespace kb {

KB_REGISTER(CarWheels, KB_FIELD(radius), KB_FIELD(displaySteer))

void CarWheels::awake() {
    controller_ = gameObject().getComponentInParent<VehicleController>();
    if (body && brakeSlot >= 0)
        if (Material* m = body->materialAt(brakeSlot)) m->reserveKeywords(1);
    update();
}

// The roll adds distance over radius, turned into degrees: 10 m/s for 0.02 s on a 0.32 m wheel is
// 0.625 rad, about 35.8 degrees. A radius under 0.05 counts as 0.05, which also rules out dividing
// by zero. fmod keeps the sign, so a reversing car can hold a negative angle.
void CarWheels::update() {
    float steer = displaySteer, speed = 0;
    bool braking = false;
    if (controller_) {
        steer = controller_->steerAngle();
        if (const RigidBody* rb = controller_->rigidBody()) {
            const Transform& t = controller_->transform();
            // Only motion along the car's heading counts: a sideways slide does not roll the
            // wheels, and backing up gives a negative speed.
            speed = dot(rb->velocity(), t.forward());
        }
        braking = controller_->currentInput().brake > 0.05f && !controller_->inReverse();
    }
    // Rolling forward turns the top of the wheel toward +z: positive about x.
    rolled_ = std::fmod(rolled_ + speed * Time::deltaTime() / std::max(radius, 0.05f) / kDegToRad,
                        360.0f);
    for (const Wheel& w : wheels) {
        if (w.pivot) w.pivot->setLocalRotation(Quat::yaw(w.front ? steer : 0.0f));
        if (w.tyre) w.tyre->setLocalRotation(Quat::axisAngle({1, 0, 0}, rolled_));
    }
    setBrake(braking);
}

void CarWheels::setBrake(bool lit) {
    // The material is touched only when the state changes, so a new brakeGlow set while the lamps
    // are lit shows at the next change. The state is recorded even with no body or slot, which
    // keeps brakeLit() right.
    if (lit == brakeLit_ || !body || brakeSlot < 0) {
        brakeLit_ = lit;
        return;
    }
    brakeLit_ = lit;
    Material* m = body->materialAt(brakeSlot);
    if (!m) return;
    m->emissionColor = brakeGlow;
    if (lit)
        m->enableKeyword("_EMISSION");
    else
        m->disableKeyword("_EMISSION");
}

} // namespace kb
