#pragma once
// The garage scene "Garage_Baked": the car browser and its dialogues, the coin display,
// the settings and daily-reward panels, the mode selection and level maps, the loading
// panel, the screen fade, the garage camera and the car models of data/cars.json.

namespace kb {

class Engine;
class Scene;

// Car prices in coins per car index (car 0 is free and always owned).
int garageCarPrice(int car);

void buildGarageScene(Scene& scene);
// Registers "Garage_Baked".
void registerGarageScene(Engine& engine);

} // namespace kb
