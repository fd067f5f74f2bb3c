#pragma once
// The drivable car as the scene builders create it: the figures of one car and the
// object tree they become. Game code adds its own behaviours to the returned root.
//
//   <name>             tag "Car": RigidBody, BoxCollider (the body), VehicleController
//     ReverseCollider  tag "ReverseCollider": a solid strip across the rear bumper,
//                      standing a little proud of it so that a gate meets it first
//                      when the car arrives backwards

#include "audio/audio_clip.h"
#include "core/math.h"

#include <string>

namespace kb {

class GameObject;
class Scene;

struct CarSpec {
    std::string name = "PlayerCar";
    Vec2 size{1.8f, 4.2f}; // width, length in metres
    float mass = 1200;     // kg
    float power = 130;     // kW
    float topSpeedKmh = 160;
    float maxSteerAngle = 40;       // degrees
    float highSpeedSteerAngle = 20; // degrees
    float wheelbase = 2.6f;         // m
    float brakeForce = 9000;        // N
};

// The clips a built car sounds, which the game hands over as an engine service
// (Engine::setService<CarSounds>): the engine note's loop, its pitch following the revs,
// and the horn. Without the service, or with an empty clip, that part stays silent.
struct CarSounds {
    AudioClip engine;
    AudioClip horn;
};

// Builds the car under parent (or at the scene root). The car is not the player's
// until its VehicleController's isPlayer is set.
GameObject& buildCar(Scene& scene, GameObject* parent, const CarSpec& figures);

} // namespace kb
