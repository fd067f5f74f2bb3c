// The car as scene builders create it.

#include "vehicle/car_template.h"

#include "audio/audio_source.h"
#include "core/engine.h"
#include "physics/box_collider.h"
#include "physics/rigid_body.h"
#include "vehicle/engine_sound.h"
#include "vehicle/vehicle_controller.h"

namespace kb {

namespace {
constexpr float kBodyHeight = 1.5f;     // m; height is not simulated, it sizes the box
constexpr float kRearStripDepth = 0.3f; // m front to back
constexpr float kRearStripProud = 0.1f; // m it stands out behind the body
} // namespace

GameObject& buildCar(Scene& scene, GameObject* parent, const CarSpec& figures) {
    GameObject& root = scene.createObject(figures.name, parent);
    root.tag = "Car";

    auto& body = root.addComponent<RigidBody>();
    body.mass = figures.mass;
    body.drag = 0.05f; // the game's normal drag
    body.angularDrag = 0.05f;

    auto& shell = root.addComponent<BoxCollider>();
    shell.setSize({figures.size.x, kBodyHeight, figures.size.y});

    auto& car = root.addComponent<VehicleController>();
    car.mass = figures.mass;
    car.power = figures.power;
    car.topSpeedKmh = figures.topSpeedKmh;
    car.setSteeringLock(figures.maxSteerAngle, figures.highSpeedSteerAngle);
    car.wheelbase = figures.wheelbase;
    car.brakeForce = figures.brakeForce;
    car.width = figures.size.x;
    car.length = figures.size.y;

    // The engine note: silent until the engine of the player's car runs.
    const CarSounds* sounds = root.engine().service<CarSounds>();
    auto& engineNote = root.addComponent<AudioSource>();
    if (sounds) engineNote.clip = sounds->engine;
    engineNote.loop = true;
    engineNote.playOnAwake = false;
    root.addComponent<EngineSound>();
    // The horn, on a source of its own: one-shots would follow the engine's pitch.
    auto& horn = scene.createObject("Horn", &root).addComponent<AudioSource>();
    if (sounds) horn.clip = sounds->horn;
    horn.playOnAwake = false;

    GameObject& rear = scene.createObject("ReverseCollider", &root);
    rear.tag = "ReverseCollider";
    rear.transform.setLocalPosition(
        {0, 0, -0.5f * figures.size.y + 0.5f * kRearStripDepth - kRearStripProud});
    auto& strip = rear.addComponent<BoxCollider>();
    strip.setSize({figures.size.x * 0.9f, kBodyHeight, kRearStripDepth});
    return root;
}

} // namespace kb
