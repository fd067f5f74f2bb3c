// The cars as models: each car's model fits its size in data/cars.json and stands on its
// wheels at the wheelbase; in play the wheels roll, steer and the brake lamps light; a
// headless run reads no model file; and drawn offscreen, any two of the cars differ in
// their silhouettes, not only their paint.

#include "scene_run.h"
#include "scenes/car_look.h"

#include "data/data_directory.h"
#include "render/camera.h"
#include "render/egl_offscreen_surface.h"
#include "render/gltf_model.h"
#include "render/mesh_renderer.h"
#include "render/opengl_render_backend.h"
#include "vehicle/car_wheels.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

#include <gtest/gtest.h>

#include <set>

using namespace kb;

namespace {

// Checks the cars of cars.json in three ways: the geometry of their model files, their wheels and
// lamps in a headless run of a level, and their pictures drawn offscreen. The car list is the
// common measure, since it gives the sizes, wheel places and model names that the results are
// compared with. A list that cannot be read is reported as a failure with its error and comes back
// empty. The offscreen test is skipped where no OpenGL ES 3 context can be made.
std::vector<CarEntry> cars() {
    CarFileResult file = loadCarFile((dataDirectory() / "cars.json").string());
    EXPECT_TRUE(file.cars) << file.error.message();
    return file.cars ? *file.cars : std::vector<CarEntry>{};
}

} // namespace

TEST(CarModels, EachFitsItsSizeAndStandsOnItsWheelsAtTheWheelbase) {
    const std::vector<CarEntry> list = cars();
    ASSERT_EQ(list.size(), 6u);
    for (const CarEntry& car : list) {
        SCOPED_TRACE(car.figures.name);
        ASSERT_NE(bodyStyle(car.figures.name), nullptr);
        const ModelLoad load = loadModelFile(
            (MeshLibrary::defaultModelDirectory() / (carModelName(car) + ".glb")).string());
        ASSERT_TRUE(load.model) << load.error;
        // The bounds start inside out, so the first vertex replaces both corners and the rest can
        // just widen the box.
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const MeshVertex& v : load.model->mesh.vertices) {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y),
                  std::min(lo.z, v.position.z)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y),
                  std::max(hi.z, v.position.z)};
        }
        // The size in the car's figures is flat: x is the width, and y is the length, which lies
        // along z in the model. The margin is 5 percent, so a car 4 m long may be 0.2 m off.
        EXPECT_NEAR(hi.x - lo.x, car.figures.size.x, 0.05f * car.figures.size.x);
        EXPECT_NEAR(hi.z - lo.z, car.figures.size.y, 0.05f * car.figures.size.y);
        EXPECT_NEAR(hi.y - lo.y, car.height, 0.05f * car.height);
        EXPECT_NEAR(lo.y, 0, 0.01f) << "the tyres stand on the ground";
        // The sum of the two edges is twice the offset of the centre, so 0.02 allows the model to
        // sit 1 cm to one side.
        EXPECT_NEAR(hi.x + lo.x, 0, 0.02f) << "centred across";
        // The hubs are where the game puts the wheels: at the wheelbase, a radius up.
        const WheelPlacement w = wheelPlacement(car);
        // Same order as the hubs of wheelPlacement(): the front pair first, then the rear pair,
        // left before right. The loop compares them index by index.
        static constexpr const char* kHubs[] = {"hub_fl", "hub_fr", "hub_rl", "hub_rr"};
        for (int i = 0; i < 4; ++i) {
            const auto p = std::find_if(load.model->points.begin(), load.model->points.end(),
                                        [&](const ModelPoint& q) { return q.name == kHubs[i]; });
            ASSERT_NE(p, load.model->points.end()) << kHubs[i];
            EXPECT_LT((p->position - w.hubs[i]).length(), 0.002f) << kHubs[i];
        }
        // Front minus rear gives a positive wheelbase, so the models and the game agree that the
        // car faces +z.
        EXPECT_NEAR(w.hubs[0].z - w.hubs[2].z, car.figures.wheelbase, 1e-4f);
        EXPECT_NEAR(w.hubs[0].y, w.radius, 1e-5f);
        // The slots the scenes paint.
        ASSERT_EQ(load.model->materials.size(), std::size(kCarSlots));
        // Order counts as well as name, because materials are picked by index, as the brake lamp
        // and the traffic paints are in the test below.
        for (std::size_t i = 0; i < std::size(kCarSlots); ++i)
            EXPECT_EQ(load.model->materials[i].name, kCarSlots[i]);
    }
}

struct CarInPlay : test::SceneRun {};

TEST_F(CarInPlay, WheelsRollAndSteerBrakeLampsLightAndNoModelFileIsRead) {
    // The counter is static and may already have been raised by other tests, so the end of this
    // test compares with this value and not with zero.
    const int read = MeshLibrary::modelFilesRead();
    play("Day", 0, 0);
    frame();
    VehicleController* car = PlayerVehicle::active();
    ASSERT_NE(car, nullptr);
    GameObject& root = car->gameObject();
    auto* body = root.find("Body");
    ASSERT_NE(body, nullptr);
    auto* wheels = body->getComponent<CarWheels>();
    ASSERT_NE(wheels, nullptr);
    const CarEntry entry = cars()[0];
    EXPECT_EQ(body->getComponent<MeshRenderer>()->mesh, carModelName(entry));
    const WheelPlacement w = wheelPlacement(entry);
    // Wheel0..3: left rear, left front, right rear, right front.
    const int hubOf[] = {2, 0, 3, 1};
    for (int i = 0; i < 4; ++i) {
        GameObject* wheel = root.find("Wheel" + std::to_string(i));
        ASSERT_NE(wheel, nullptr);
        EXPECT_LT((wheel->transform.localPosition() - w.hubs[hubOf[i]]).length(), 1e-4f);
        ASSERT_NE(wheel->find("Tyre"), nullptr);
    }

    car->externalInput = true;
    car->startEngine();
    car->input = {1, 0, 1}; // full gas, steering right
    seconds(1.5);
    ASSERT_GT(car->speedKmh(), 5);
    EXPECT_GT(std::abs(wheels->rolledDegrees()), 1);
    const float front = root.find("Wheel1")->transform.localRotation().yawDegrees();
    const float rear = root.find("Wheel0")->transform.localRotation().yawDegrees();
    // Brings a yaw given as 0 to 360 into the range of the signed steering angle: 358 becomes -2,
    // while 30 stays 30.
    auto signedYaw = [](float d) { return d > 180 ? d - 360 : d; };
    EXPECT_NEAR(signedYaw(front), car->steerAngle(), 0.5f);
    EXPECT_GT(car->steerAngle(), 1);
    // The rear wheels must stay straight while the front pair follows the steering.
    EXPECT_NEAR(signedYaw(rear), 0, 1e-3f);
    const Material* brake = body->getComponent<MeshRenderer>()->materialAt(kBrakeSlot);
    ASSERT_NE(brake, nullptr);
    // Checked dark while the gas is on, so that the glow found later on this same material comes
    // from the brake.
    EXPECT_FALSE(brake->isKeywordEnabled("_EMISSION"));
    // The middle value is the brake; gas and steering are let go.
    car->input = {0, 1, 0};
    frame();
    frame();
    EXPECT_TRUE(wheels->brakeLit());
    EXPECT_TRUE(brake->isKeywordEnabled("_EMISSION"));
    // The town's traffic: the same styles, whole, in several paints.
    seconds(2);
    GameObject* spawner = engine.find("TrafficSpawner");
    ASSERT_NE(spawner, nullptr);
    std::set<std::string> meshes;
    std::set<float> paints;
    for (GameObject* c : spawner->children()) {
        GameObject* look = c->find("Body");
        ASSERT_NE(look, nullptr) << c->name;
        const auto* r = look->getComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        // Traffic cars carry their wheels in the mesh itself, unlike the player's car, whose
        // wheels are separate objects that roll and steer.
        EXPECT_NE(r->mesh.find("+wheels"), std::string::npos) << r->mesh;
        meshes.insert(r->mesh);
        // Folds red and green into one number, with green doubled so that swapped values stay
        // apart: 0.8 and 0.1 give 1.0, 0.1 and 0.8 give 1.7. Equal paints give equal numbers, so
        // the set cannot count too many.
        paints.insert(r->materials.at(0).color.r + 2 * r->materials.at(0).color.g);
    }
    EXPECT_GE(meshes.size(), 3u);
    EXPECT_GE(paints.size(), 3u);
    EXPECT_EQ(MeshLibrary::modelFilesRead(), read) << "a run that draws nothing reads no model";
}

TEST(CarModels, DrawnOffscreenAnyTwoDifferInAtLeastOnePixelInTwenty) {
    constexpr int W = 200, H = 120;
    std::string error;
    auto surface = EglOffscreenSurface::create(W, H, error);
    if (!surface) GTEST_SKIP() << "no offscreen OpenGL ES 3 context here: " << error;
    LogCapture log;
    Engine engine;
    OpenGlRenderBackend backend(*surface, nullptr);
    ASSERT_TRUE(backend.canDraw());
    const std::vector<CarEntry> list = cars();
    std::vector<std::vector<std::uint8_t>> shots;
    for (const CarEntry& car : list) {
        // The builder holds the loop's car by reference, so the scene has to be loaded within the
        // same round.
        engine.registerScene("Car", [&](Scene& s) {
            GameObject& cam = s.createObject("Camera");
            // The front three-quarter view, the same for every car.
            cam.transform.setPosition({4.4f, 1.9f, 4.6f});
            cam.transform.lookAt({0, 0.65f, 0});
            auto& view = cam.addComponent<Camera>();
            view.backgroundColor = {0.5f, 0.7f, 1, 1};
            view.fieldOfView = 34; // the car fills the view
            GameObject& root = s.createObject("Car");
            CarEntry same = car;
            same.color = {0.8f, 0.1f, 0.1f, 1}; // one paint: only shapes differ
            addCarLook(s, root, same);
        });
        ASSERT_TRUE(engine.loadSceneNow("Car"));
        backend.drawFrame(*engine.activeScene(), engine.persistentObjects());
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(backend.readPixels(px, w, h));
        shots.push_back(std::move(px));
    }
    // A model that failed to load would make its picture worthless for the comparison, so this is
    // checked before any pair.
    EXPECT_TRUE(backend.meshes().modelErrors().empty());
    // Starting b after a compares each pair once and no car with itself; six cars make 15 pairs.
    for (std::size_t a = 0; a < shots.size(); ++a)
        for (std::size_t b = a + 1; b < shots.size(); ++b) {
            int differ = 0;
            // A pixel is four bytes, and the fourth, alpha, is left out. The pixel counts as
            // different if its most changed channel moved by more than 24 of 255: changes of 20,
            // 30 and 0 count, 20, 24 and 0 do not.
            for (std::size_t i = 0; i < shots[a].size(); i += 4) {
                int d = 0;
                for (int c = 0; c < 3; ++c)
                    d = std::max(d, std::abs(int(shots[a][i + c]) - int(shots[b][i + c])));
                differ += d > 24;
            }
            // One pixel in twenty of 200 x 120 is 1200. Sky and paint are the same in every shot,
            // so the difference has to come from the shapes.
            EXPECT_GE(differ, W * H / 20)
                << list[a].figures.name << " and " << list[b].figures.name << " look alike";
        }
    engine.shutdown();
}
