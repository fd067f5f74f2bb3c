// The gameplay scene's driving display as built: every control and gauge is a picture the
// game paints (none a plain box, none a name no painter knows), and the dial's needle,
// the speed with its unit and the gear letter follow the player car.

#include "scene_run.h"

#include "menus/interface_pictures.h"
#include "play/dashboard_pictures.h"
#include "render/sprite_library.h"
#include "rules/sign_pictures.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/text.h"
#include "vehicle/control_button.h"
#include "vehicle/dashboard.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/steering_wheel.h"
#include "vehicle/vehicle_controller.h"

#include <cmath>

using namespace kb;

namespace {

struct DrivingDisplay : test::SceneRun {
    void SetUp() override {
        registerSignPictures();
        registerInterfacePictures();
        registerDashboardPictures();
        store->setInt(keys::FirstRun, 1);
        play("Day", 0, 0);
        frame();
    }
    GameObject& object(std::string_view path) {
        GameObject* o = engine.activeScene()->find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
};

// Every image of a subtree, shown or not (both hands' sets, every controller type).
void images(GameObject& o, std::vector<Image*>& out) {
    if (Image* img = o.getComponent<Image>()) out.push_back(img);
    for (GameObject* c : o.children())
        images(*c, out);
}

TEST_F(DrivingDisplay, EveryControlAndGaugeIsAPaintedPicture) {
    std::vector<Image*> shown;
    for (const char* root : {"Canvas/Gauges", "Canvas/ControllerButtons", "Canvas/PauseButton"})
        images(object(root), shown);
    const SpriteLibrary library;
    int controls = 0;
    for (const Image* img : shown) {
        const GameObject& o = img->gameObject();
        SCOPED_TRACE(o.path());
        const bool control = o.getComponent<Button>() || o.getComponent<ControlButton>() ||
                             o.getComponent<SteeringWheel>();
        controls += control ? 1 : 0;
        if (control) {
            EXPECT_FALSE(img->sprite.empty()) << "a plain box";
        }
        if (img->sprite.empty()) continue;
        const SpriteImage* picture = library.find(img->sprite);
        ASSERT_NE(picture, nullptr) << "no painter knows " << img->sprite;
        bool ink = false;
        for (std::size_t i = 3; i < picture->rgba.size() && !ink; i += 4)
            ink = picture->rgba[i] > 200;
        EXPECT_TRUE(ink) << img->sprite << " is blank";
    }
    // Pause, engine, two indicators, and per hand two pedals, two arrows and the wheel.
    EXPECT_GE(controls, 4 + 2 * 5);
}

TEST_F(DrivingDisplay, TheDialTheSpeedAndTheGearFollowThePlayerCar) {
    Dashboard& dash = *Dashboard::instance;
    ASSERT_NE(dash.speedNeedle, nullptr);
    ASSERT_NE(dash.gearText, nullptr);
    EXPECT_EQ(object("Canvas/Gauges/Unit").getComponent<Text>()->text, "km/h");
    EXPECT_EQ(dash.gearText->text, "N");

    VehicleController& car = *PlayerVehicle::active();
    car.externalInput = true;
    dash.pressEngineStart();
    car.input.throttle = 1;
    seconds(3);
    const float kmh = car.speedKmh();
    ASSERT_GT(kmh, 20.0f);
    EXPECT_EQ(dash.gearText->text, "D");
    EXPECT_EQ(dash.speedText->text, std::to_string(int(std::lround(kmh))));
    // The needle points where the dial's picture has this speed: degrees clockwise from up.
    const Vec3 up = dash.speedNeedle->transform.localRotation().rotate({0, 1, 0});
    EXPECT_NEAR(std::atan2(up.x, up.y) * kRadToDeg,
                kDialSweepDegrees * kmh / kDialTopKmh - kDialZeroDegrees, 0.5f);
}

} // namespace
