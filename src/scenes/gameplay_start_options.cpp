// The gameplay scene's start options and the game's own driving controls, as a scene
// editor would lay them out: DrivingControls beside the package's MobileControls with the
// seat-belt button, the prompts' backgrounds, the horn and the two view buttons; the
// overlay CustomLevelUi; one CustomizeLevel per level of the file (only the loaded one
// active) and the generic traffic they may place; the parking fly-over's camera paths; the
// pause panel's own settings (PauseSettings: steering sensitivity, sound and music).

#include "scenes/car_look.h"
#include "scenes/gameplay_parts.h"
#include "scenes/ui_build.h"

#include "audio/audio_source.h"
#include "flow/on_enable_event.h"
#include "menus/pause_settings.h"
#include "menus/sound_bank.h"
#include "modes/parking_cutscene_manager.h"
#include "play/game_play_manager.h"
#include "rules/animate_blink.h"
#include "rules/customize_level.h"
#include "rules/driving_controls.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/text.h"
#include "vehicle/control_button.h"
#include "vehicle/dashboard.h"
#include "vehicle/mobile_controls.h"

#include <cmath>
#include <functional>
#include <string>

namespace kb::gameplay_parts {

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kBottomRight{1, 0};
constexpr Vec2 kTopLeft{0, 1};
constexpr Vec2 kEnginePlace{-790, 85}; // where both start prompts come up, one after the other

using ui_build::image;
using ui_build::label;
using ui_build::widget;

std::function<void()> onControls(DrivingControls& c, void (DrivingControls::*op)()) {
    const Handle<DrivingControls> h(&c);
    return [h, op] {
        if (h) (h.get()->*op)();
    };
}

GameObject& viewButton(Scene& s, GameObject* parent, std::string name, Vec2 anchor, Vec2 position,
                       Vec2 size, std::string picture, std::function<void()> onClick) {
    GameObject& o = widget(s, parent, std::move(name), anchor, position, size);
    image(o, Color::white(), std::move(picture));
    o.addComponent<Button>().onClick.addListener(std::move(onClick));
    return o;
}

// A prompt's ring: four bars round the engine button, made after it, so they stay clear of
// its picture and caption and let taps through.
GameObject& promptRing(Scene& s, GameObject* parent, std::string name) {
    GameObject& ring = widget(s, parent, std::move(name), kBottomRight, kEnginePlace, {150, 150});
    const Vec2 bars[4][2] = {
        {{0, 71}, {150, 8}}, {{0, -71}, {150, 8}}, {{-71, 0}, {8, 134}}, {{71, 0}, {8, 134}}};
    for (int k = 0; k < 4; ++k) {
        GameObject& bar =
            widget(s, &ring, "Bar" + std::to_string(k), kCentre, bars[k][0], bars[k][1]);
        image(bar, {1, 0.85f, 0.1f, 0.9f}).raycastTarget = false;
    }
    return ring;
}

} // namespace

void buildDrivingControls(Scene& s, Display& d, Dashboard& dash) {
    GameObject* buttons = dash.controllerButtons;
    auto& c = d.controls->gameObject().addComponent<DrivingControls>();
    d.drivingControls = &c;

    c.leftIndicatorButton = &dash.leftIndicatorButton->gameObject();
    c.rightIndicatorButton = &dash.rightIndicatorButton->gameObject();
    c.leftIndicatorBlinkOnSprite = "indicator_left_on";
    c.leftIndicatorBlinkOffSprite = "indicator_left_off";
    c.rightIndicatorBlinkOnSprite = "indicator_right_on";
    c.rightIndicatorBlinkOffSprite = "indicator_right_off";
    c.leftIndicatorButton->getComponent<Image>()->sprite = c.leftIndicatorBlinkOffSprite;
    c.rightIndicatorButton->getComponent<Image>()->sprite = c.rightIndicatorBlinkOffSprite;

    // The engine prompt is the dashboard's engine-start button.
    c.engineStartButton = dash.engineStartButton->gameObject().getComponent<Image>();
    c.engineOnSprite = "engine_on";
    c.engineOffSprite = "engine_off";
    c.engineStartButton->sprite = c.engineOffSprite;
    c.engineBg = &promptRing(s, buttons, "EngineBg");
    // A glow inside the ring that blinks while the prompt is up.
    auto& blink = c.engineBg->addComponent<AnimateBlink>();
    for (bool lit : {true, false}) {
        GameObject& glow = widget(s, c.engineBg, lit ? "Lit" : "Dim", kCentre, {0, 0}, {134, 134});
        image(glow, {1, 0.85f, 0.1f, lit ? 0.4f : 0.08f}).raycastTarget = false;
        (lit ? blink.onObject : blink.closeObject) = &glow;
    }

    // The seat-belt prompt at the same place: its background first, so it is behind.
    c.seatBg = &widget(s, buttons, "SeatBeltBg", kBottomRight, kEnginePlace, {200, 130});
    image(*c.seatBg, {1, 0.85f, 0.1f, 0.35f});
    GameObject& belt = widget(s, buttons, "SeatBelt", kBottomRight, kEnginePlace, {160, 90});
    c.seatBeltButton = &image(belt, Color::white(), "seat_belt");
    c.seatBeltFastenSprite = "seat_belt_fastened";
    // First child: the warning that the belt rule shows and fastening hides.
    GameObject& warning = widget(s, &belt, "Warning", kCentre, {0, 80}, {300, 50});
    image(warning, {0.8f, 0.1f, 0.1f, 0.9f}).raycastTarget = false;
    label(s, &warning, "Text", kCentre, {0, 0}, {300, 50}, "FASTEN YOUR BELT", 24);
    warning.setActive(false);
    label(s, &belt, "Text", kCentre, {0, 0}, {160, 90}, "BELT", 28);
    auto& click = belt.addComponent<AudioSource>();
    click.clip = soundClip("click");
    click.playOnAwake = false;
    belt.addComponent<Button>().onClick.addListener(onControls(c, &DrivingControls::setSeatBelt));
    // Blinks from the moment the prompt comes up.
    belt.addComponent<OnEnableEvent>().m_MyEvent.addListener(
        onControls(c, &DrivingControls::redBlinkSeatBelt));

    c.tiltRightBrakePos =
        &widget(s, buttons, "TiltRightBrakePos", kBottomRight, {-120, 300}, {150, 150}).transform;
    c.hornClip = "horn";
    viewButton(s, buttons, "Horn", kBottomRight, {-790, 240}, {120, 120}, "control_horn",
               onControls(c, &DrivingControls::pressHorn));

    auto& overlay = d.root->addComponent<CustomLevelUi>();
    overlay.rearCamButton =
        &viewButton(s, buttons, "RearView", kTopLeft, {110, -290}, {140, 70}, "control_rear_view",
                    onControls(c, &DrivingControls::lookBack));
    overlay.frontCamButton =
        &viewButton(s, buttons, "FrontView", kTopLeft, {260, -290}, {140, 70}, "control_front_view",
                    onControls(c, &DrivingControls::lookFront));
    overlay.leftIndicatorButton = c.leftIndicatorButton;
    overlay.rightIndicatorButton = c.rightIndicatorButton;
    overlay.dashBopard = dash.gauges;
    overlay.controllerButtons = dash.controllerButtons;
}

void buildLevelOptions(Scene& s, const LevelFile& levels, int selectedLevel, GamePlayManager& gm) {
    if (!levels.genericTraffic.empty()) {
        gm.genericTraffic.name = "GenericTraffic";
        gm.genericTraffic.build = [cars = levels.genericTraffic, styles = carCatalogue()](
                                      Scene& scene, GameObject* parent) -> GameObject& {
            GameObject& root = scene.createObject("GenericTraffic", parent);
            int variety = 0; // the parked cars take the catalogue's styles in turn
            for (const BlockSpec& car : cars)
                buildBlock(scene, &root, car, styles, variety);
            return root;
        };
    }
    GameObject& root = s.createObject("LevelOptions");
    for (std::size_t i = 0; i < levels.levels.size(); ++i) {
        const LevelOptions& o = levels.levels[i].options;
        GameObject& level = s.createObject("Level" + std::to_string(i), &root);
        auto& options = level.addComponent<CustomizeLevel>();
        options.useGenericTraffic = o.useGenericTraffic;
        options.frontCam = o.frontCam;
        options.rearCam = o.rearCam;
        options.rightIndicator = o.rightIndicator;
        options.leftIndicator = o.leftIndicator;
        options.engineThenSeatBelt = o.engineThenSeatBelt;
        options.onlySeatBeltAtStart = o.onlySeatBeltAtStart;
        options.hasParkingCutscene = o.hasParkingCutscene;
        options.genericTraffic = gm.genericTraffic;
        level.setActive(int(i) == selectedLevel);
    }
}

namespace {

// A key at `from` looking at `at`.
FlyoverKey lookingAt(float time, Vec3 from, Vec3 at) {
    const float dx = at.x - from.x, dy = at.y - from.y, dz = at.z - from.z;
    const float across = std::sqrt(dx * dx + dz * dz);
    return {time, from, std::atan2(dx, dz) * kRadToDeg, std::atan2(-dy, across) * kRadToDeg};
}

} // namespace

void buildFlyoverPaths(ParkingCutsceneManager& cutscene, const LevelFile& levels) {
    const ViewpointSpec start = levels.cameras.flyover.value_or(ViewpointSpec{{0, 25, -60}, 0, 25});
    cutscene.paths.assign(levels.levels.size(), {});
    for (std::size_t i = 0; i < levels.levels.size(); ++i) {
        const LevelSpec& level = levels.levels[i];
        if (!level.options.hasParkingCutscene) continue;
        // From the file's fly-over view over the last box and the first, down behind the
        // car at its start, in time for the fade.
        const Vec3 last = level.boxes.back().position;
        const Vec3 first = level.boxes.front().position;
        const Vec3 car = level.start.position;
        const float yaw = level.start.yaw * kDegToRad;
        const Vec3 behind{car.x - 9 * std::sin(yaw), car.y + 4.5f, car.z - 9 * std::cos(yaw)};
        std::vector<FlyoverKey>& path = cutscene.paths[i];
        path.push_back({0, start.position, start.yaw, start.pitch});
        path.push_back(lookingAt(2.2f, last + Vec3{-22, 12, -26}, last));
        path.push_back(lookingAt(4.2f, first + Vec3{18, 9, -24}, first));
        path.push_back(lookingAt(cutscene.fadeInAt, behind, car + Vec3{0, 1, 0}));
    }
}

namespace {

std::function<void()> onPause(PauseSettings& p, void (PauseSettings::*op)()) {
    const Handle<PauseSettings> h(&p);
    return [h, op] {
        if (h) (h.get()->*op)();
    };
}

// A switch look: a button showing `caption`, whose tap turns the switch the other way.
GameObject& switchLook(Scene& s, GameObject* parent, std::string name, Vec2 position,
                       std::string caption, Color color, std::function<void()> onClick) {
    GameObject& o = widget(s, parent, std::move(name), kCentre, position, {220, 70});
    image(o, color);
    o.addComponent<Button>().onClick.addListener(std::move(onClick));
    label(s, &o, "Text", kCentre, {0, 0}, {220, 70}, std::move(caption), 26);
    return o;
}

} // namespace

void buildPauseSettings(Scene& s, Display& d, GameObject& pausePanel) {
    GameObject& row = widget(s, &pausePanel, "PauseSettings", kCentre, {0, -270}, {1200, 90});
    // The behaviour on the panel's parent, which stays active: the stored switches and
    // sensitivity apply from the scene start, not only once the panel has been opened.
    auto& p = pausePanel.parent()->addComponent<PauseSettings>();
    // The same controls and hand sets as the settings panel, so that both apply the stored
    // hand to the same widgets.
    p.MobileButtons = d.controls;
    p.LeftSidePanel = d.left.root;
    p.RightSidePanel = d.right.root;
    p.LeftSideButtons = d.left.buttons;
    p.RightSideButtons = d.right.buttons;
    p.leftSteering = d.left.wheel;
    p.RightSteering = d.right.wheel;
    p.leftJoystick = d.left.joystick;
    p.rightJoystick = d.right.joystick;

    label(s, &row, "SteerLabel", kCentre, {-500, 0}, {200, 60}, "STEERING", 28);
    auto stepButton = [&](const char* name, float x, const char* caption,
                          void (PauseSettings::*down)(), void (PauseSettings::*up)()) -> Button& {
        GameObject& o = widget(s, &row, name, kCentre, {x, 0}, {70, 70});
        image(o, {0.18f, 0.19f, 0.22f, 1});
        label(s, &o, "Text", kCentre, {0, 0}, {70, 70}, caption, 40);
        // Held, the bar moves a step each frame.
        auto& hold = o.addComponent<ControlButton>();
        hold.onPressed.addListener(onPause(p, down));
        hold.onReleased.addListener(onPause(p, up));
        return o.addComponent<Button>();
    };
    p.SteerLeft = &stepButton("SteerMinus", -370, "-", &PauseSettings::SteerLeftDown,
                              &PauseSettings::SteerLeftUp);
    GameObject& bar = widget(s, &row, "SteerBar", kCentre, {-220, 0}, {200, 30});
    image(bar, {0.3f, 0.3f, 0.3f, 1});
    GameObject& fill = widget(s, &bar, "Fill", kCentre, {0, 0}, {200, 30});
    p.SteeringFill = &image(fill, {1, 0.85f, 0, 1});
    p.SteeringFill->fillMethod = FillMethod::Horizontal;
    p.SteerRight = &stepButton("SteerPlus", -70, "+", &PauseSettings::SteerRightDown,
                               &PauseSettings::SteerRightUp);

    const Color on{0.1f, 0.55f, 0.2f, 1}, off{0.45f, 0.12f, 0.1f, 1};
    p.SoundOn = &switchLook(s, &row, "SoundOn", {150, 0}, "SOUND ON", on,
                            onPause(p, &PauseSettings::soundOff));
    p.SoundOff = &switchLook(s, &row, "SoundOff", {150, 0}, "SOUND OFF", off,
                             onPause(p, &PauseSettings::soundOn));
    p.MusicOn = &switchLook(s, &row, "MusicOn", {400, 0}, "MUSIC ON", on,
                            onPause(p, &PauseSettings::musicOff));
    p.MusicOff = &switchLook(s, &row, "MusicOff", {400, 0}, "MUSIC OFF", off,
                             onPause(p, &PauseSettings::musicOn));
    p.SoundOff->setActive(false); // the stored switches show at the scene start
    p.MusicOff->setActive(false);
}

} // namespace kb::gameplay_parts
