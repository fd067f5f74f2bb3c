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
    int price = 0; // coins in the garage; car 0 is free and always owned
};

struct CarFileResult {
    std::optional<std::vector<CarEntry>> cars;
    DataError error;
};

CarFileResult parseCarFile(std::string_view jsonText, const std::string& fileName);
CarFileResult loadCarFile(const std::string& path);

// The power (kW) a car needs to hold `topSpeedKmh` against the body's normal drag.
float powerNeededForTopSpeed(float massKg, float topSpeedKmh);

} // namespace kb
