// The gameplay scene's cameras: the driving camera (chase camera, the parking scenes'
// continue glide, the finish scene's glide over the finish viewpoints), and in the parking
// scenes the preview camera and the fly-over camera with its cut-scene manager.

#include "scenes/gameplay_parts.h"

#include "modes/parking_cutscene_manager.h"
#include "play/cam_animation_classic_parking.h"
#include "play/cam_lerp.h"
#include "render/animator.h"
#include "render/camera.h"
#include "vehicle/chase_camera.h"

#include <string>

namespace kb::gameplay_parts {

void placeViewpoint(GameObject& o, const ViewpointSpec& v, bool local) {
    const Quat q = Quat::euler(v.pitch, v.yaw, 0);
    if (local) {
        o.transform.setLocalPosition(v.position);
        o.transform.setLocalRotation(q);
    } else {
        o.transform.setPosition(v.position);
        o.transform.setRotation(q);
    }
}

Cameras buildCameras(Scene& s, const LevelFile& levels, const EnvironmentSpec& env,
                     bool parkingScene) {
    Cameras cams;
    GameObject& driving = s.createObject("DrivingCamera");
    auto& camera = driving.addComponent<Camera>();
    camera.backgroundColor = env.sky;
    cams.driving = &camera;
    auto& chase = driving.addComponent<ChaseCamera>();
    auto& glide = driving.addComponent<CamAnimationClassicParking>();
    glide.cam = &camera;
    glide.Camera = &chase;
    // The finish scene's glide moves the same camera once the chase camera lets go.
    auto& lerp = driving.addComponent<CamLerp>();
    lerp.setEnabled(false);
    lerp.time2reach = 10;
    cams.finish = &lerp;
    GameObject& particles = s.createObject("Particles", &driving);
    particles.transform.setLocalPosition({0, 0, 6});
    particles.setActive(false);
    lerp.particles = &particles;

    GameObject& views = s.createObject("FinishViewpoints");
    for (std::size_t i = 0; i < levels.cameras.viewpoints.size(); ++i)
        placeViewpoint(s.createObject("View" + std::to_string(i), &views),
                       levels.cameras.viewpoints[i], false);
    lerp.parent = &views.transform;

    if (parkingScene) {
        const ViewpointSpec preview =
            levels.cameras.preview.value_or(ViewpointSpec{{0, 25, -60}, 0, 25});
        GameObject& rotating = s.createObject("PreviewCamera");
        placeViewpoint(rotating, preview, false);
        auto& previewCam = rotating.addComponent<Camera>();
        previewCam.depth = 1; // over the driving camera until continue
        previewCam.backgroundColor = env.sky;

        const ViewpointSpec flyover = levels.cameras.flyover.value_or(preview);
        GameObject& fly = s.createObject("FlyoverCamera");
        placeViewpoint(fly, flyover, false);
        auto& flyCam = fly.addComponent<Camera>();
        flyCam.depth = 2;
        flyCam.backgroundColor = env.sky;
        flyCam.setEnabled(false);
        auto& anim = fly.addComponent<Animator>();
        GameObject& manager = s.createObject("ParkingCutscene");
        auto& cutscene = manager.addComponent<ParkingCutsceneManager>();
        cutscene.anim = &anim;
        cutscene.drivingCam = &camera;
        cutscene.animationCamera = &flyCam;
    }
    return cams;
}

} // namespace kb::gameplay_parts
