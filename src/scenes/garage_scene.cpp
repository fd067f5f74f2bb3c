// The garage scene "Garage_Baked", assembled as a scene editor would: its music and
// sounds, the 3D garage (garage_world.cpp), the canvas (garage_canvas.cpp), and the
// start-up event; garage_parts.h lists the pieces.

#include "scenes/garage_scene.h"
#include "scenes/garage_parts.h"
#include "scenes/ui_build.h"

#include "audio/audio_source.h"
#include "flow/on_enable_event.h"
#include "garage/vehicle_selection.h"
#include "garage/vehicle_selection_audio_manager.h"
#include "menus/audio_manager.h"
#include "menus/ui_manager.h"
#include "prefs/prefs.h"
#include "state/keys.h"
#include "state/scene_names.h"

#include <string>
#include <vector>

namespace kb {

namespace garage_parts {

// The pages of the link buttons, as the last registration set them.
GarageLinks& links() {
    static GarageLinks pages;
    return pages;
}

} // namespace garage_parts

namespace {

void buildAudio(Scene& s) {
    GameObject& root = ui_build::audioManager(s, "music_garage", 0.6f).gameObject();

    GameObject& actions = s.createObject("GarageSounds", &root);
    actions.addComponent<AudioSource>().playOnAwake = false;
    auto& clips = actions.addComponent<VehicleSelectionAudioManager>();
    clips.buyButtonAudioClip = {"garage_buy", 0.6f};
    clips.backButtonAudioClip = {"garage_back", 0.2f};
    clips.equipButtonAudioClip = {"garage_equip", 0.4f};
}

} // namespace

int garageCarPrice(int car) {
    const std::vector<CarEntry> cars = garage_parts::carList();
    if (car <= 0 || car >= int(cars.size())) return 0;
    return cars[std::size_t(car)].price;
}

void buildGarageScene(Scene& s) {
    using namespace garage_parts;
    buildAudio(s);
    buildRoom(s);
    const Cars cars = buildCars(s, carList());
    const CameraRig rig = buildCameraRig(s);
    buildBuyCutscene(s);

    buildGarageCanvas(s, cars, rig);

    // Once every behaviour above is awake: the consent first, then the garage's state.
    GameObject& startUp = s.createObject("GarageStart");
    startUp.addComponent<OnEnableEvent>().m_MyEvent.addListener([] {
        if (VehicleSelection::instance) VehicleSelection::instance->privacyPolicy();
        if (prefs().getInt(keys::Privacy) == 1 && UIManager::instance)
            UIManager::instance->Cutscene();
    });
}

void registerGarageScene(Engine& engine, GarageLinks pages) {
    garage_parts::links() = std::move(pages);
    engine.registerScene(std::string(sceneNames::Garage), buildGarageScene);
}

} // namespace kb
