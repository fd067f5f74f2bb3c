// The car's drawn body and wheels (car_look.h).

#include "scenes/car_look.h"

#include "core/core.h"
#include "data/data_directory.h"
#include "render/mesh_renderer.h"
#include "vehicle/car_wheels.h"

#include <algorithm>

namespace kb {

std::vector<Material> carMaterials(Color paint) {
    // Keep in step with CAR_MATERIALS in tools/models/cars.py.
    std::vector<Material> m;
    auto add = [&](const char* name, Color c, float metallic, float roughness, float coat) {
        Material mat(name, c);
        mat.metallic = metallic;
        mat.roughness = roughness;
        mat.clearcoat = coat;
        m.push_back(std::move(mat));
    };
    // Paint reads as its colour: a dielectric base (little metal, so little of the sky is
    // mirrored in its tint) under a clear coat that carries the highlights.
    add("paint", paint, 0.05f, 0.6f, 1);
    // Tinted glass: nearly black, smooth, so it shows the sky only as a reflection.
    add("glass", {0.015f, 0.018f, 0.022f, 1}, 0, 0.08f, 0);
    add("trim", {0.05f, 0.05f, 0.055f, 1}, 0, 0.8f, 0);
    add("chrome", {0.75f, 0.76f, 0.78f, 1}, 1, 0.25f, 0);
    add("lamp_head", {1, 0.95f, 0.8f, 1}, 0, 0.2f, 0);
    add("lamp_tail", {0.85f, 0.05f, 0.05f, 1}, 0, 0.3f, 0);
    add("brake", {0.45f, 0.03f, 0.03f, 1}, 0, 0.3f, 0);
    m.back().reserveKeywords(1);
    return m;
}

namespace {

std::vector<Material> wheelMaterials() {
    Material tyre("tyre", {0.04f, 0.04f, 0.045f, 1});
    tyre.roughness = 0.9f;
    // Brushed alloy: half metal, so a dark room still shows the spokes grey, not black.
    Material rim("rim", {0.72f, 0.73f, 0.75f, 1});
    rim.metallic = 0.5f;
    rim.roughness = 0.35f;
    return {tyre, rim};
}

} // namespace

CarWheels& addCarLook(Scene& s, GameObject& root, const CarEntry& car, float displaySteer) {
    const std::string model = carModelName(car);
    GameObject& body = s.createObject("Body", &root);
    auto& drawn = body.addComponent<MeshRenderer>();
    drawn.mesh = model;
    drawn.materials = carMaterials(car.color);
    if (model == "car") { // no model of its own: the plain body made by code
        body.transform.setLocalScale({car.figures.size.x, car.height, car.figures.size.y});
        body.transform.setLocalPosition({0, 0.5f * car.height, 0});
    }

    auto& wheels = body.addComponent<CarWheels>();
    const WheelPlacement w = wheelPlacement(car);
    wheels.radius = w.radius;
    wheels.displaySteer = displaySteer;
    wheels.body = &drawn;
    wheels.brakeSlot = kBrakeSlot;
    // Wheel0..3 as the garage has always named them: left rear, left front, right rear,
    // right front; wheelPlacement's hubs are front left, front right, rear left, rear right.
    static constexpr int kHub[] = {2, 0, 3, 1};
    for (int i = 0; i < 4; ++i) {
        const int hub = kHub[i];
        GameObject& pivot = s.createObject("Wheel" + std::to_string(i), &root);
        pivot.transform.setLocalPosition(w.hubs[hub]);
        GameObject& tyre = s.createObject("Tyre", &pivot);
        tyre.transform.setLocalScale({w.width, 2 * w.radius, 2 * w.radius});
        auto& r = tyre.addComponent<MeshRenderer>();
        r.mesh = "wheel";
        r.materials = wheelMaterials();
        wheels.wheels[std::size_t(i)] = {&pivot.transform, &tyre.transform, hub < 2};
    }
    return wheels;
}

GameObject& addStillCarLook(Scene& s, GameObject& root, const CarEntry& car, Color paint,
                            Vec2 fit) {
    GameObject& body = s.createObject("Body", &root);
    auto& drawn = body.addComponent<MeshRenderer>();
    const std::string model = carModelName(car);
    drawn.mesh = model == "car" ? model : model + "+wheels";
    drawn.materials = carMaterials(paint);
    const float k = std::min({1.0f, fit.x / car.figures.size.x, fit.y / car.figures.size.y});
    if (model == "car") {
        body.transform.setLocalScale({fit.x, 1.4f, fit.y});
        body.transform.setLocalPosition({0, 0.7f, 0});
    } else {
        body.transform.setLocalScale({k, k, k});
    }
    return body;
}

std::vector<CarEntry> carCatalogue() {
    CarFileResult file = loadCarFile((dataDirectory() / "cars.json").string());
    if (!file.cars) {
        Log::warning("car looks: the car list is refused; cars are drawn plain: " +
                     file.error.message());
        return {};
    }
    return std::move(*file.cars);
}

} // namespace kb
