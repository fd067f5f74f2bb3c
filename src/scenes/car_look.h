#pragma once
// A car as the player sees it, in play, in traffic and in the garage: the body model of
// its style (assets/models/car_<style>.glb) in its paint, and four wheels that roll and
// steer. The object tree under the car's root:
//
//   Body                  the body model (materials in the model's slots, kCarSlots) and
//                         CarWheels, which rolls and steers the wheels
//   Wheel0 .. Wheel3      left rear, left front, right rear, right front: at the hubs
//                         (wheelPlacement), the front pair turned to steer
//     Tyre                the wheel model, scaled to the wheel, rolled about x

#include "core/engine.h"
#include "data/car_data.h"
#include "render/material.h"

#include <string>
#include <vector>

namespace kb {

class CarWheels;

// The material slots of a car model, in order; the brake lamps are slot kBrakeSlot.
inline constexpr const char* kCarSlots[] = {"paint",     "glass",     "trim", "chrome",
                                            "lamp_head", "lamp_tail", "brake"};
inline constexpr int kBrakeSlot = 6;

// The materials of a car body painted `paint` (a lacquered metallic paint).
std::vector<Material> carMaterials(Color paint);

// Adds the body and the wheels under `root`; the front wheels stand turned by
// `displaySteer` degrees where no VehicleController drives them.
CarWheels& addCarLook(Scene& s, GameObject& root, const CarEntry& car, float displaySteer = 0);

// A parked or traffic car of `car`'s style in `paint`, its wheels part of the body (one
// renderer: they never turn), scaled to fit inside `fit` (width, length) if that is
// smaller than the car.
GameObject& addStillCarLook(Scene& s, GameObject& root, const CarEntry& car, Color paint, Vec2 fit);

// The game's cars (data/cars.json); empty, with a warning, when the file is refused.
std::vector<CarEntry> carCatalogue();

} // namespace kb
