#pragma once
// data/cars.json: the one list of cars. Each entry is a garage car (its index is the car
// index the garage stores as SelectedVehicleIndex) and the drivable template that the
// gameplay scenes create. Validated completely before use, as the level files are.

#include "core/math.h"
#include "data/data_error.h"
#include "vehicle/car_template.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

struct CarEntry {
    CarSpec figures; // name, size, mass, power, top speed, steering, brakes
    Color color{0.8f, 0.1f, 0.1f, 1};
    int price = 0;       // coins in the garage; car 0 is free and always owned
    float height = 1.5f; // m, roof to ground; cars.json's "height", else its style's
};

// The body styles the models are made for, by car name: each has its model
// assets/models/car_<name in lower case>.glb (tools/models/cars.py, whose table this
// mirrors), a default height and a wheel size.
struct BodyStyle {
    const char* name;
    float height;      // m
    float wheelRadius; // m
};
// The style of a car name, or null for a name with no model of its own.
const BodyStyle* bodyStyle(std::string_view carName);
// "car_sedan" for a Sedan; "car" (the plain body made by code) for a car with no style.
std::string carModelName(const CarEntry& car);

// Where a car's wheels are: hubs at half the wheelbase fore and aft of the centre, just
// inside the body's sides, a wheel radius above the ground. Order: front left, front
// right (+x, the car's right), rear left, rear right; nose toward +z.
struct WheelPlacement {
    float radius = 0.32f;
    float width = 0.22f;
    Vec3 hubs[4];
};
WheelPlacement wheelPlacement(const CarEntry& car);

struct CarFileResult {
    std::optional<std::vector<CarEntry>> cars;
    DataError error;
};

CarFileResult parseCarFile(std::string_view jsonText, const std::string& fileName);
CarFileResult loadCarFile(const std::string& path);

// The power (kW) a car needs to hold `topSpeedKmh` against the body's normal drag.
float powerNeededForTopSpeed(float massKg, float topSpeedKmh);

} // namespace kb
