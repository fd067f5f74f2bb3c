// Reading and validating data/cars.json.

#include "data/car_data.h"

#include "core/log.h"
#include "data/json_fields.h"
#include "text/number_format.h"

#include <cctype>
#include <cmath>

namespace kb {

namespace {

using Json = nlohmann::json;

// The normal linear drag of a car body; the vehicle model's top speed depends on it.
constexpr float kBodyDrag = 0.05f;

// A car is a road car: a metre or more across and long, at most a lorry's size.
constexpr float kMaxCarExtent = 20;

// Checks the upper limit only, after r.vec2() has refused sizes of 0 or less. It names the
// component at fault: a size of [2, 25] in the first car is reported at cars[0].size[1].
bool carSize(JsonFields& r, const std::string& at, Vec2 size) {
    const float c[2] = {size.x, size.y};
    for (std::size_t i = 0; i < 2; ++i)
        if (c[i] > kMaxCarExtent)
            return r.fail(JsonFields::index(JsonFields::join(at, "size"), i),
                          "out of range: a car is at most " + formatDefault(kMaxCarExtent) +
                              " m across and long, found " + formatDefault(c[i]));
    return true;
}

// Fills `car` field by field and stops at the first fault, so on false the entry is only partly
// read and the caller must drop it.
bool readCar(JsonFields& r, const Json& o, const std::string& at, CarEntry& car) {
    // Tested first because known() lets a value that is not an object through.
    if (!o.is_object()) return r.fail(at, "wrong type: expected an object");
    CarSpec& s = car.figures;
    // The order of the chain decides which of several faults is reported. Size must be read before
    // carSize() looks at it. Color and height are optional: when absent, the entry keeps its
    // default, but when present they must be valid.
    return r.known(o, at,
                   {"name", "size", "mass", "power", "topSpeedKmh", "maxSteerAngle",
                    "highSpeedSteerAngle", "wheelbase", "brakeForce", "price", "color",
                    "height"}) &&
           r.string(o, at, "name", s.name) && r.vec2(o, at, "size", s.size, true) &&
           carSize(r, at, s.size) && r.number(o, at, "mass", s.mass, 100, 20000) &&
           r.number(o, at, "power", s.power, 1, 2000) &&
           r.number(o, at, "topSpeedKmh", s.topSpeedKmh, 10, 500) &&
           r.number(o, at, "maxSteerAngle", s.maxSteerAngle, 1, 80) &&
           r.number(o, at, "highSpeedSteerAngle", s.highSpeedSteerAngle, 1, 80) &&
           r.number(o, at, "wheelbase", s.wheelbase, 0.5f, 10) &&
           r.number(o, at, "brakeForce", s.brakeForce, 100, 200000) &&
           r.integer(o, at, "price", car.price, 0, 100000000) &&
           (!JsonFields::has(o, "color") || r.color(o, at, "color", car.color)) &&
           (!JsonFields::has(o, "height") || r.number(o, at, "height", car.height, 0.8f, 4));
}

// Keep in step with STYLES in tools/models/cars.py.
constexpr BodyStyle kBodyStyles[] = {{"Hatchback", 1.48f, 0.31f}, {"Sedan", 1.45f, 0.32f},
                                     {"Coupe", 1.32f, 0.33f},     {"SUV", 1.72f, 0.37f},
                                     {"Pickup", 1.80f, 0.39f},    {"Roadster", 1.25f, 0.31f}};
constexpr float kWheelWidth = 0.22f; // m
constexpr float kWheelInset = 0.04f; // m from the body's side to the tyre's outer wall

} // namespace

// The match is exact, so "sedan" finds nothing while "Sedan" does. The pointer is into the
// constant table above, so it stays valid and is not to be freed.
const BodyStyle* bodyStyle(std::string_view carName) {
    for (const BodyStyle& s : kBodyStyles)
        if (carName == s.name) return &s;
    return nullptr;
}

std::string carModelName(const CarEntry& car) {
    if (!bodyStyle(car.figures.name)) return "car";
    std::string name = "car_" + car.figures.name;
    // tolower() is undefined for negative values, which a plain char can hold, hence the cast.
    // "SUV" ends up as "car_suv".
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// A car 1.8 m wide with a 2.6 m wheelbase gets x = 0.9 - 0.04 - 0.11 = 0.75 and z = 1.3, so its
// front left hub is at (-0.75, radius, 1.3).
WheelPlacement wheelPlacement(const CarEntry& car) {
    WheelPlacement w;
    const BodyStyle* style = bodyStyle(car.figures.name);
    w.radius = style ? style->wheelRadius : 0.32f;
    w.width = kWheelWidth;
    // The hub is the middle of the wheel, so half the wheel's width comes off as well as the
    // inset.
    const float x = 0.5f * car.figures.size.x - kWheelInset - 0.5f * kWheelWidth;
    const float z = 0.5f * car.figures.wheelbase;
    w.hubs[0] = {-x, w.radius, z};
    w.hubs[1] = {x, w.radius, z};
    w.hubs[2] = {-x, w.radius, -z};
    w.hubs[3] = {x, w.radius, -z};
    return w;
}

// Linear drag takes a force of mass * drag * speed, and power is force times speed, hence v
// squared; dividing by 1000 turns watts into kilowatts. For 1200 kg at 180 km/h, v is 50 m/s and
// the result is 1200 * 0.05 * 2500 / 1000 = 150 kW.
float powerNeededForTopSpeed(float massKg, float topSpeedKmh) {
    const float v = metresPerSecondFromKmh(topSpeedKmh);
    return massKg * kBodyDrag * v * v / 1000.0f;
}

CarFileResult parseCarFile(std::string_view jsonText, const std::string& fileName) {
    CarFileResult result;
    Json root;
    if (!parseJsonText(jsonText, fileName, root, result.error)) return result;
    JsonFields r(fileName);
    std::vector<CarEntry> cars;
    // known() runs first, so a misspelt "car" is named as unknown before "cars" is missed. Either
    // failure leaves the list null, which skips the loop and ends in the refusal below.
    const Json* list =
        r.known(root, "", {"cars"})
            ? r.array(root, "", "cars", true, "empty: the garage needs at least one car")
            : nullptr;
    for (std::size_t i = 0; list && i < list->size() && r.ok(); ++i) {
        CarEntry car;
        const std::string at = JsonFields::index("cars", i);
        if (!readCar(r, (*list)[i], at, car)) break;
        // Done after readCar() because the style depends on the name just read. A Coupe without
        // "height" gets 1.32 m; a car with no style keeps the entry's default.
        if (const BodyStyle* style = bodyStyle(car.figures.name);
            style && !JsonFields::has((*list)[i], "height"))
            car.height = style->height;
        // size.y is the length of the car. An equal wheelbase is refused too.
        if (car.figures.size.y <= car.figures.wheelbase) {
            r.fail(JsonFields::join(at, "wheelbase"),
                   "out of range: the wheelbase must be shorter than the car");
            break;
        }
        // Only cars already accepted are compared, so the later of two equal names is the one
        // reported. The loop may run on after a match, since fail() keeps the first fault.
        for (const CarEntry& other : cars)
            if (other.figures.name == car.figures.name)
                r.fail(JsonFields::join(at, "name"), "'" + car.figures.name + "' is used twice");
        if (!r.ok()) break;
        const float needed = powerNeededForTopSpeed(car.figures.mass, car.figures.topSpeedKmh);
        // A weak engine is only logged and the car is still added. With the figures 1200 kg and
        // 180 km/h, a power of 140 would warn that about 150 is needed.
        if (car.figures.power < needed)
            Log::warning(fileName + ": " + JsonFields::join(at, "power") + ": " +
                         formatNumber(car.figures.power, "F0") + " kW cannot reach " +
                         formatNumber(car.figures.topSpeedKmh, "F0") + " km/h (needs about " +
                         formatNumber(needed, "F0") + " kW)");
        cars.push_back(std::move(car));
    }
    // One bad car refuses the whole list, so a caller never gets some of the cars.
    if (!r.ok()) {
        result.error = r.error();
        return result;
    }
    result.cars = std::move(cars);
    return result;
}

CarFileResult loadCarFile(const std::string& path) {
    CarFileResult result;
    std::string text;
    if (!readTextFile(path, text, result.error)) return result;
    return parseCarFile(text, path);
}

} // namespace kb
