#pragma once
// The garage scene "Garage_Baked": the car browser and its dialogues, the coin display,
// the settings and daily-reward panels, the mode selection and level maps, the loading
// panel, the screen fade, the garage camera and the car models of data/cars.json.

#include <string>

namespace kb {

class Engine;
class Scene;

// The pages the garage's link buttons open; the run's settings file may change them.
struct GarageLinks {
    std::string privacyPolicyUrl = "https://kerbside.example/privacy-policy";
    std::string moreAppsUrl = "https://store.kerbside.example/developer";
    std::string storeDetailsUrl = "https://store.kerbside.example/details?id="; // + app id
};

// The price in coins of a car index, from data/cars.json (car 0 is free and always owned).
int garageCarPrice(int car);

void buildGarageScene(Scene& scene);
// Registers "Garage_Baked", whose link buttons open `links`.
void registerGarageScene(Engine& engine, GarageLinks links = {});

} // namespace kb
