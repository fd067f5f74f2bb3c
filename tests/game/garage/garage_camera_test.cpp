// The garage camera's glide to a station: CameraManager hands the station to the camera's
// GarageCameraLerp, which closes in on it by smoothTime x frame time and keeps looking at
// the target.

#include "core/core.h"
#include "garage/camera_manager.h"
#include "garage/garage_camera_lerp.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

// Moves a camera between points in a scene holding only the camera, a station, a point to look at
// and the manager. The manager's move call fills in the camera's GarageCameraLerp and switches it
// on; the frames that follow do the moving. Each frame covers smoothTime x frame time of the
// distance that is left, so a larger smoothTime means a faster glide.
struct GarageCameraTest : ::testing::Test {
    Engine engine;
    GameObject* camera = nullptr;
    Transform* station = nullptr;
    Transform* lookAt = nullptr;

    GarageCameraTest() {
        engine.registerScene("Garage", [this](Scene& s) {
            camera = &s.createObject("Camera");
            // Disabled at the start, so the move itself has to switch it on.
            camera->addComponent<GarageCameraLerp>().setEnabled(false);
            station = &s.createObject("Station").transform;
            station->setPosition({10, 2, 0});
            lookAt = &s.createObject("LookAt").transform;
            lookAt->setPosition({0, 1, 5});
            s.createObject("Stations").addComponent<CameraManager>().defaultCam = camera;
        });
        engine.loadSceneNow("Garage");
    }
    ~GarageCameraTest() override { engine.shutdown(); }
    GarageCameraLerp& lerp() { return *camera->getComponent<GarageCameraLerp>(); }
};

TEST_F(GarageCameraTest, GlidesTowardsTheStationLookingAtTheTarget) {
    CameraManager::instance->moveCameraTo(station, lookAt, 3);
    EXPECT_TRUE(lerp().enabled());
    EXPECT_EQ(lerp().smoothTime, 3.0f);
    engine.runFrame(0.1f); // 30% of the way
    EXPECT_NEAR(camera->transform.position().x, 3.0f, 1e-4f);
    const Vec3 towards = (lookAt->position() - camera->transform.position()).normalized();
    EXPECT_GT(dot(camera->transform.forward(), towards), 0.9999f);
    // Each frame leaves 70% of the distance, so after 60 more almost nothing remains.
    for (int i = 0; i < 60; ++i)
        engine.runFrame(0.1f);
    EXPECT_LT(distance(camera->transform.position(), station->position()), 1e-3f);
}

TEST_F(GarageCameraTest, ALongFrameLandsOnTheStationAndAMoveKeepsTheLookAt) {
    CameraManager::instance->moveCameraTo(station, lookAt, 5);
    engine.runFrame(0.3f); // factor 1.5, clamped to 1
    EXPECT_EQ(camera->transform.position(), station->position());
    // This form takes no point to look at: target becomes the new station, while currentTarget
    // stays as the earlier call set it.
    CameraManager::instance->moveCameraTo(lookAt, 0.3f);
    EXPECT_EQ(lerp().target, lookAt);
    EXPECT_EQ(lerp().currentTarget, lookAt);
    EXPECT_EQ(lerp().smoothTime, 0.3f);
}

} // namespace
} // namespace kb
