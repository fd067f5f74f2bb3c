// The car as scene builders create it.

#include "vehicle/car_template.h"

#include "core/engine.h"
#include "physics/box_collider.h"
#include "physics/rigid_body.h"
#include "vehicle/vehicle_controller.h"

namespace kb {

namespace {
constexpr float kBodyHeight = 1.5f;     // m; height is not simulated, it sizes the box
constexpr float kRearStripDepth = 0.3f; // m front to back
constexpr float kRearStripProud = 0.1f; // m it stands out behind the body
} // namespace

GameObject& buildCar(Scene& scene, GameObject* parent, const CarSpec& spec) {
    GameObject& root = scene.createObject(spec.name, parent);
    root.tag = "Car";

    auto& body = root.addComponent<RigidBody>();
    body.mass = spec.mass;
    body.drag = 0.05f; // the game's normal drag
    body.angularDrag = 0.05f;

    auto& shell = root.addComponent<BoxCollider>();
    shell.size = {spec.size.x, kBodyHeight, spec.size.y};

    auto& car = root.addComponent<VehicleController>();
    car.mass = spec.mass;
    car.power = spec.power;
    car.topSpeedKmh = spec.topSpeedKmh;
    car.setSteeringLock(spec.maxSteerAngle, spec.highSpeedSteerAngle);
    car.wheelbase = spec.wheelbase;
    car.brakeForce = spec.brakeForce;
    car.width = spec.size.x;
    car.length = spec.size.y;

    GameObject& rear = scene.createObject("ReverseCollider", &root);
    rear.tag = "ReverseCollider";
    rear.transform.setLocalPosition(
        {0, 0, -0.5f * spec.size.y + 0.5f * kRearStripDepth - kRearStripProud});
    auto& strip = rear.addComponent<BoxCollider>();
    strip.size = {spec.size.x * 0.9f, kBodyHeight, kRearStripDepth};
    return root;
}

} // namespace kb
