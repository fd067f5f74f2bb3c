#pragma once
// The pieces of the garage scene builder, one file each, and what they share. Private to
// src/scenes/: garage_scene.cpp assembles the pieces in their creation order.
//
//   garage_world.cpp   the room and its lights, the car models, the camera rig and its
//                      stations, the buy cut-scene rig
//   garage_canvas.cpp  the canvas with the hub, the car browser and every panel

#include "core/engine.h"
#include "data/car_data.h"
#include "scenes/garage_scene.h"

#include <string>
#include <vector>

namespace kb {

class Camera;

namespace garage_parts {

// The pages of the link buttons, as the last registration set them (garage_scene.cpp).
GarageLinks& links();

// ---- garage_world.cpp ----

// The cars of data/cars.json; none, with the reason logged, when the file is refused.
std::vector<CarEntry> carList();

// The car models the car browser pages through, with their names and prices.
struct Cars {
    std::vector<GameObject*> models;
    std::vector<std::string> names;
    std::vector<int> prices;
    GameObject* surrounding = nullptr;
};

struct CameraRig {
    GameObject* rig = nullptr;
    GameObject* vehicleCam = nullptr;
    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    Transform* lookAt = nullptr;
};

void buildRoom(Scene& s);
Cars buildCars(Scene& s, const std::vector<CarEntry>& entries);
CameraRig buildCameraRig(Scene& s);
void buildBuyCutscene(Scene& s);

// ---- garage_canvas.cpp ----

// The whole canvas "Canvas", its hub looking through the rig's camera.
void buildGarageCanvas(Scene& s, const Cars& cars, const CameraRig& rig);

} // namespace garage_parts

} // namespace kb
