// The gameplay scene builder: assembles, as a scene editor would, every object that the
// level-play behaviours expect in their scene and wires their fields.
//
// [SECTION] Widgets       small helpers for the display's widgets
// [SECTION] Display       the canvas with the gameplay manager, the driving display and
//                         controls, the parking bar and counter, the notifications, the
//                         pause panel and the other panels
// [SECTION] Cameras       driving camera (chase, continue glide, finish glide), preview
//                         and fly-over cameras of the parking scenes
// [SECTION] World         environment blocks, the navigation arrow
// [SECTION] Levels        start points, missions with their checkpoints, parking zones
//                         and boxes, obstacles
// [SECTION] Rules         the rule furniture of each mission: sign checkers, crossings,
//                         U-turn detectors, traffic lights, indicator checkers
// [SECTION] Cars          the player car templates
//
// Creation order matters: the driving display's Dashboard sits on the canvas object before
// the GamePlayManager, whose creation step hides its gauges in parking mode; the arrow
// comes before the missions, which target it when they become active.

#include "scenes/gameplay_scene.h"
#include "scenes/ui_build.h"

#include "audio/audio_source.h"
#include "data/level_catalogue.h"
#include "flow/loading_panel.h"
#include "menus/audio_manager.h"
#include "menus/setting_manager.h"
#include "modes/classic_parking_spot.h"
#include "modes/neon_finish.h"
#include "modes/parking.h"
#include "modes/parking_cutscene_manager.h"
#include "modes/reverse_parking_checker.h"
#include "path/constant_motion.h"
#include "physics/box_collider.h"
#include "physics/rigid_body.h"
#include "play/arrow_manager.h"
#include "play/arrow_tilling.h"
#include "play/cam_animation_classic_parking.h"
#include "play/cam_lerp.h"
#include "play/checkpoint_animate.h"
#include "play/driving_gameplay_mission.h"
#include "play/game_play_manager.h"
#include "play/triggering_manager.h"
#include "prefs/prefs.h"
#include "render/animator.h"
#include "render/camera.h"
#include "render/mesh_renderer.h"
#include "render/scene_lighting.h"
#include "rules/bike_path_only.h"
#include "rules/curve_advisory_speed.h"
#include "rules/donot_block.h"
#include "rules/donot_enter_sign.h"
#include "rules/donot_pass_sign.h"
#include "rules/double_line.h"
#include "rules/indicator_buttons.h"
#include "rules/indicator_checker.h"
#include "rules/no_parking_sign.h"
#include "rules/pelmora_notification.h"
#include "rules/people_halt.h"
#include "rules/road_blocker.h"
#include "rules/school_speed_limit.h"
#include "rules/speed_limit_sign.h"
#include "rules/stop_sign.h"
#include "rules/strip_animation.h"
#include "rules/traffic_light_manager.h"
#include "rules/u_turn.h"
#include "rules/u_turn_collider.h"
#include "rules/uturn_boundary.h"
#include "rules/yield_sign.h"
#include "rules/zebra_crossing_people.h"
#include "scenes/checkpoint_chevrons.h"
#include "scenes/scenes.h"
#include "state/keys.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "vehicle/chase_camera.h"
#include "vehicle/control_button.h"
#include "vehicle/dashboard.h"
#include "vehicle/joystick.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/pedestrian.h"
#include "vehicle/steering_lock.h"
#include "vehicle/steering_wheel.h"
#include "vehicle/traffic_spawner.h"
#include "vehicle/vehicle_controller.h"

#include <cmath>
#include <functional>
#include <string>

namespace kb {

namespace {

// =====================================================================================
// [SECTION] Widgets
// =====================================================================================

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kBottomLeft{0, 0};
constexpr Vec2 kBottomRight{1, 0};
constexpr Vec2 kTopLeft{0, 1};
constexpr Vec2 kTopRight{1, 1};
constexpr Vec2 kTop{0.5f, 1};

using ui_build::fullScreen;
using ui_build::image;
using ui_build::label;
using ui_build::widget;

// A labelled button; `onClick` runs while the scene lives.
Button& button(Scene& s, GameObject* parent, std::string name, Vec2 anchor, Vec2 position,
               Vec2 size, std::string caption, std::function<void()> onClick) {
    GameObject& o = widget(s, parent, std::move(name), anchor, position, size);
    image(o, {0.15f, 0.15f, 0.15f, 0.85f});
    auto& b = o.addComponent<Button>();
    if (onClick) b.onClick.addListener(std::move(onClick));
    label(s, &o, "Text", kCentre, {0, 0}, size, std::move(caption), 28);
    return b;
}

// A click that reaches the gameplay manager only while it exists.
std::function<void()> onManager(GamePlayManager& gm, void (GamePlayManager::*op)()) {
    const Handle<GamePlayManager> h(&gm);
    return [h, op] {
        if (h) (h.get()->*op)();
    };
}

std::function<void()> onSettings(SettingManager& sm, void (SettingManager::*op)()) {
    const Handle<SettingManager> h(&sm);
    return [h, op] {
        if (h) (h.get()->*op)();
    };
}

// A pedal or arrow button with its caption (the label lets taps through to it).
ControlButton& controlButton(Scene& s, GameObject* parent, std::string name, Vec2 anchor,
                             Vec2 position, std::string caption) {
    GameObject& o = widget(s, parent, std::move(name), anchor, position, {150, 150});
    image(o, {1, 1, 1, 0.5f});
    Text& text = label(s, &o, "Text", kCentre, {0, 0}, {150, 150}, std::move(caption), 34);
    text.color = {0.1f, 0.1f, 0.12f, 0.9f};
    return o.addComponent<ControlButton>();
}

// =====================================================================================
// [SECTION] Display
// =====================================================================================

struct HandSet {
    GameObject* root = nullptr;
    std::vector<ControlButton*> buttons; // gas, brake, left, right
    SteeringWheel* wheel = nullptr;
    Joystick* joystick = nullptr;
};

// One layout of the driving controls; the right-hand one mirrors the left.
HandSet buildHandSet(Scene& s, GameObject* parent, const char* name, bool rightHand) {
    HandSet set;
    set.root = &fullScreen(s, parent, name);
    const Vec2 pedalSide = rightHand ? kBottomRight : kBottomLeft;
    const Vec2 steerSide = rightHand ? kBottomLeft : kBottomRight;
    const float p = rightHand ? -1.0f : 1.0f; // away from the pedals' screen edge
    const float q = -p;                       // away from the steering's screen edge
    ControlButton& gas = controlButton(s, set.root, "Gas", pedalSide, {p * 300, 130}, "GAS");
    ControlButton& brake = controlButton(s, set.root, "Brake", pedalSide, {p * 120, 130}, "BRAKE");
    ControlButton& left = controlButton(s, set.root, "Left", steerSide, {q * 300, 130}, "<");
    ControlButton& right = controlButton(s, set.root, "Right", steerSide, {q * 120, 130}, ">");
    set.buttons = {&gas, &brake, &left, &right};

    GameObject& wheel = widget(s, set.root, "SteeringWheel", steerSide, {q * 220, 220}, {300, 300});
    image(wheel, {1, 1, 1, 0.5f}, "steering_wheel");
    set.wheel = &wheel.addComponent<SteeringWheel>();

    GameObject& stick = widget(s, set.root, "Joystick", steerSide, {q * 220, 220}, {300, 300});
    image(stick, {1, 1, 1, 0.4f}, "joystick_base");
    set.joystick = &stick.addComponent<Joystick>();
    GameObject& knob = widget(s, &stick, "Handle", kCentre, {0, 0}, {120, 120});
    image(knob, {1, 1, 1, 0.8f}, "joystick_knob");
    set.joystick->handle = knob.getComponent<RectTransform>();
    return set;
}

struct Display {
    GamePlayManager* manager = nullptr;
    MobileControls* controls = nullptr;
    HandSet left, right;
    GameObject* root = nullptr;
    GameObject* fade = nullptr; // parking scenes: the fly-over's fade screen
};

void buildDrivingDisplay(Scene& s, Display& d, Dashboard& dash) {
    GameObject* root = d.root;
    GameObject& gauges = fullScreen(s, root, "Gauges");
    dash.gauges = &gauges;
    dash.speedText = &label(s, &gauges, "Speed", kBottomRight, {-520, 80}, {200, 80}, "0", 48);

    GameObject& buttons = fullScreen(s, root, "ControllerButtons");
    dash.controllerButtons = &buttons;
    dash.engineStartButton =
        &button(s, &buttons, "EngineStart", kBottomRight, {-520, 200}, {160, 90}, "ENGINE", {});
    dash.leftIndicatorButton =
        &button(s, &buttons, "LeftIndicator", kTop, {-140, -70}, {120, 80}, "", {});
    dash.rightIndicatorButton =
        &button(s, &buttons, "RightIndicator", kTop, {140, -70}, {120, 80}, "", {});

    // The controls' reader stays live while the display is hidden (the settings re-point
    // it at scene start); its widgets hide with the controller buttons.
    GameObject& controlsObject = fullScreen(s, root, "Controls");
    auto& controls = controlsObject.addComponent<MobileControls>();
    controls.showSelectedOnly = true; // one controller on screen: the one the settings chose
    d.controls = &controls;
    d.left = buildHandSet(s, &buttons, "LeftHand", false);
    d.right = buildHandSet(s, &buttons, "RightHand", true);
    d.right.root->setActive(false);
    controls.leftHandSet = d.left.root;
    controls.rightHandSet = d.right.root;
    controls.gas = d.left.buttons[0];
    controls.brake = d.left.buttons[1];
    controls.left = d.left.buttons[2];
    controls.right = d.left.buttons[3];
    controls.steeringWheel = d.left.wheel;
    controls.joystick = d.left.joystick;
    controls.leftBrakePosition =
        &widget(s, &buttons, "LeftBrakePos", kBottomLeft, {120, 130}, {150, 150}).transform;
    controls.rightBrakePosition =
        &widget(s, &buttons, "RightBrakePos", kBottomRight, {-120, 130}, {150, 150}).transform;
}

void buildParkingProgress(Scene& s, Display& d) {
    GamePlayManager& gm = *d.manager;
    GameObject& bar = widget(s, d.root, "ParkingBar", kTop, {0, -170}, {600, 40});
    gm.parkingBar = &image(bar, {0, 0, 0, 0.6f});
    GameObject& fill = widget(s, &bar, "Fill", kCentre, {0, 0}, {600, 40});
    Image& fillImage = image(fill, {0.1f, 0.9f, 0.2f, 1});
    fillImage.fillMethod = FillMethod::Horizontal;
    fillImage.fillAmount = 0;
    bar.setActive(false);

    GameObject& count = widget(s, d.root, "ParkingCount", kTopRight, {-150, -170}, {220, 90});
    image(count, {0, 0, 0, 0.5f});
    count.addComponent<Animator>().setStateLength("Parking Count Animation", 0.5f);
    label(s, &count, "Label", kCentre, {0, 0}, {220, 90}, "0/0", 44);
    gm.parkingCount = &count;
    count.setActive(false);

    GameObject& health = widget(s, d.root, "CarHealth", kTopLeft, {150, -170}, {220, 90});
    image(health, {0, 0, 0, 0.5f});
    label(s, &health, "Text", kCentre, {0, 0}, {220, 90}, "0/ 4", 44);
    gm.carHealthUi = &health;
}

void buildNotification(Scene& s, GameObject* root) {
    GameObject& monitor = fullScreen(s, root, "Notification");
    auto& rules = monitor.addComponent<PelmoraNotification>();
    GameObject& strip = widget(s, &monitor, "Strip", kTop, {0, -280}, {1100, 110});
    image(strip, {1, 1, 1, 0.9f}, "strip");
    auto& stripIn = strip.addComponent<StripAnimation>();
    stripIn.id = "0";
    stripIn.hideAfterSeconds = 2.5f;
    rules.dialouge = &strip;
    Text& message = label(s, &strip, "Message", kCentre, {60, 0}, {900, 100}, "", 36);
    message.color = Color::black();
    rules.dialougeText = &message.gameObject();
    GameObject& sign = widget(s, &strip, "Sign", {0, 0.5f}, {70, 0}, {100, 100});
    rules.trafficSignImg = &image(sign, Color::white());
    strip.setActive(false);

    // Under the strip and placed from the same edge, so that the badge never covers the
    // strip's message, also on wide screens where the canvas is shorter.
    GameObject& goodJob = widget(s, &monitor, "GoodJob", kTop, {0, -420}, {400, 140});
    image(goodJob, Color::white(), "good_job");
    rules.goodJob = &goodJob;
    goodJob.setActive(false);

    GameObject& penalty = widget(s, &monitor, "Penalty", kCentre, {0, 60}, {300, 120});
    image(penalty, {0.8f, 0.1f, 0.1f, 0.9f});
    rules.penaltyText = &label(s, &penalty, "Text", kCentre, {0, 0}, {300, 120}, "", 56);
    rules.penaltyPanel = &penalty;
    penalty.setActive(false);

    GameObject& test = widget(s, &monitor, "TestLevel", kCentre, {0, 0}, {900, 400});
    image(test, {0, 0, 0, 0.85f});
    label(s, &test, "Text", kCentre, {0, 0}, {880, 380}, "LICENCE TEST LEVEL", 48);
    rules.testLevelDialouge = &test;
    test.setActive(false);

    rules.warningSprite = "sign_warning";
    static constexpr const char* kSigns[] = {
        "double_line",  "stop",         "yield",     "left_turn",     "right_turn",   "no_parking",
        "do_not_pass",  "do_not_enter", "speed_40",  "speed_80",      "school_speed", "curve_speed",
        "do_not_block", "u_turn",       "bike_path", "traffic_signal"};
    for (const char* sprite : kSigns)
        rules.signsSprites.push_back(std::string("sign_") + sprite);
}

Slider& volumeSlider(Scene& s, GameObject* parent, std::string name, Vec2 position,
                     Image*& filledTrack) {
    GameObject& o = widget(s, parent, std::move(name), kCentre, position, {500, 50});
    image(o, {0.3f, 0.3f, 0.3f, 1});
    GameObject& track = widget(s, &o, "Fill", kCentre, {0, 0}, {500, 50});
    filledTrack = &image(track, {1, 0.85f, 0, 1});
    filledTrack->fillMethod = FillMethod::Horizontal;
    return o.addComponent<Slider>();
}

// The settings panel, which is also the pause panel, with the pause menu's buttons.
void buildPausePanel(Scene& s, Display& d) {
    GamePlayManager& gm = *d.manager;
    GameObject& settingsObject = fullScreen(s, d.root, "Settings");
    auto& sm = settingsObject.addComponent<SettingManager>();

    GameObject& panel = fullScreen(s, &settingsObject, "PausePanel");
    image(panel, {0, 0, 0, 0.8f});
    sm.setting_PausePanel = &panel;
    label(s, &panel, "Title", kTop, {0, -80}, {600, 100}, "PAUSED", 64);
    sm.gamePlayPauseEarning =
        &label(s, &panel, "Earning", kTopRight, {-200, -80}, {300, 80}, "0", 40).gameObject();

    static constexpr const char* kTabs[] = {"Sound", "Controls"};
    for (int i = 0; i < 2; ++i) {
        const float x = i == 0 ? -160.0f : 160.0f;
        GameObject& tab =
            widget(s, &panel, std::string(kTabs[i]) + "Tab", kTop, {x, -190}, {300, 80});
        image(tab, Color::clear()); // takes the taps; the looks are its children
        GameObject& off = widget(s, &tab, "Unselected", kCentre, {0, 0}, {300, 80});
        sm.blackDialougesButtons.push_back(&image(off, {0.1f, 0.1f, 0.1f, 1}));
        off.setActive(i != 0);
        GameObject& on = widget(s, &tab, "Selected", kCentre, {0, 0}, {300, 80});
        sm.yellowDialougeButton.push_back(&image(on, {0.9f, 0.55f, 0.05f, 1}));
        on.setActive(i == 0); // the sound page is the one open first
        const Handle<SettingManager> h(&sm);
        tab.addComponent<Button>().onClick.addListener([h, i] {
            if (h) h->OpenDialouge(i);
        });
        label(s, &tab, "Text", kCentre, {0, 0}, {300, 80}, kTabs[i], 30);
        GameObject& page =
            widget(s, &panel, std::string(kTabs[i]) + "Page", kCentre, {0, 20}, {1100, 420});
        sm.dialouges.push_back(&page);
        if (i == 1) page.setActive(false);
    }
    GameObject& soundPage = *sm.dialouges[0];
    sm.soundSlider = &volumeSlider(s, &soundPage, "SoundSlider", {60, 80}, sm.yellowSoundBg);
    sm.musicSlider = &volumeSlider(s, &soundPage, "MusicSlider", {60, -40}, sm.yellowMusicBg);
    label(s, &soundPage, "SoundLabel", kCentre, {-330, 80}, {200, 50}, "SOUND", 32);
    label(s, &soundPage, "MusicLabel", kCentre, {-330, -40}, {200, 50}, "MUSIC", 32);

    GameObject& controlsPage = *sm.dialouges[1];
    // Indexed like the Controls setting: 0 arrows, 1 steering wheel, 2 joystick.
    static constexpr const char* kControlTypes[] = {"ARROWS", "WHEEL", "JOYSTICK"};
    for (int type = 0; type < 3; ++type) {
        GameObject& b = widget(s, &controlsPage, std::string("Control") + kControlTypes[type],
                               kCentre, {-260.0f + 260.0f * float(type), 90}, {240, 140});
        image(b, Color::white(), "button_grey");
        const Handle<SettingManager> h(&sm);
        b.addComponent<Button>().onClick.addListener([h, type] {
            if (h) h->setPlayerControl(type);
        });
        GameObject& icon = widget(s, &b, "Icon", kCentre, {0, 10}, {100, 100});
        static constexpr const char* kIcons[] = {"arrow", "steering_wheel", "joystick_base"};
        sm.controlWhiteImages.push_back(&image(icon, Color::white(), kIcons[type]));
        label(s, &b, "Text", {0.5f, 0}, {0, 20}, {240, 40}, kControlTypes[type], 24);
        sm.controlImages.push_back(&b);
    }
    sm.greyButtonSprite = "button_grey";
    sm.yellowButtonSprite = "button_yellow";
    sm.flipOnBtn = &button(s, &controlsPage, "FlipOn", kCentre, {0, -90}, {300, 90}, "RIGHT HAND",
                           onSettings(sm, &SettingManager::flipControlOFF))
                        .gameObject();
    sm.flipOffBtn = &button(s, &controlsPage, "FlipOff", kCentre, {0, -90}, {300, 90}, "LEFT HAND",
                            onSettings(sm, &SettingManager::flipControlOn))
                         .gameObject();
    sm.flipOnBtn->setActive(false);

    sm.LeftSidePanel = d.left.root;
    sm.RightSidePanel = d.right.root;
    sm.LeftSideButtons = d.left.buttons;
    sm.RightSideButtons = d.right.buttons;
    sm.leftSteering = d.left.wheel;
    sm.RightSteering = d.right.wheel;
    sm.leftJoystick = d.left.joystick;
    sm.rightJoystick = d.right.joystick;
    sm.moreAppsUrl = "https://store.kerbside.example/developer";

    const float y = -400;
    button(s, &panel, "Resume", {0.5f, 0.5f}, {-420, y}, {260, 100}, "RESUME",
           onManager(gm, &GamePlayManager::resume));
    button(s, &panel, "Restart", {0.5f, 0.5f}, {-140, y}, {260, 100}, "RESTART",
           onManager(gm, &GamePlayManager::restart));
    button(s, &panel, "MainMenu", {0.5f, 0.5f}, {140, y}, {260, 100}, "GARAGE",
           onManager(gm, &GamePlayManager::mainMenu));
    button(s, &panel, "Shop", {0.5f, 0.5f}, {420, y}, {260, 100}, "SHOP",
           onManager(gm, &GamePlayManager::openShopPanel));
    panel.setActive(false);
}

const char* signPicture(const RuleSpec& rule);

// The lesson's sign picture: the first signed rule of the level, when the file has it.
std::string lessonSignPicture(const LevelFile& levels, std::size_t level) {
    if (level < levels.levels.size())
        for (const RuleSpec& rule : levels.levels[level].rules)
            if (const char* picture = signPicture(rule)) return picture;
    return "sign_warning";
}

// The lesson description dialogue (sign picture, level number, sign name, text, OK) in the
// manager's description panel, and the loading panel that fills and shows it when a lesson
// is reached from a result screen. OK hands over to the level's start prompts. The texts
// come from the level catalogue; without its lessons the level file's descriptions stand in.
void buildLessonDescription(Scene& s, Display& d, const LevelFile& levels) {
    GamePlayManager& gm = *d.manager;
    GameObject& description = fullScreen(s, d.root, "LoadingPlusDescription");
    image(description, {0, 0, 0, 0.85f});
    gm.loadingPlusDescription = &description;

    GameObject& panelObject = s.createObject("LessonLoadingPanel", d.root);
    auto& panel = panelObject.addComponent<LoadingPanel>();
    GameObject& dialogue = widget(s, &description, "Dialouge", kCentre, {0, 60}, {1500, 640});
    image(dialogue, {0.1f, 0.1f, 0.15f, 1});
    panel.dialouge = &dialogue;
    panel.levelNumber = &label(s, &dialogue, "LevelNumber", kCentre, {0, 250}, {800, 80}, "", 56);
    panel.trafficSignNameText =
        &label(s, &dialogue, "SignName", kCentre, {120, 150}, {1100, 80}, "", 48);
    panel.description =
        &label(s, &dialogue, "Description", kCentre, {120, -60}, {1100, 300}, "", 36);
    GameObject& signs = widget(s, &dialogue, "Signs", kCentre, {-560, 40}, {220, 220});
    dialogue.setActive(false);
    panel.okButton = &button(s, &description, "OK", kCentre, {0, -340}, {300, 110}, "OK", {});
    description.setActive(false);

    if (levels.mode != 0) return; // the panel shows nothing outside lessons
    const std::vector<LessonText>& lessons = levelCatalogue().lessons;
    if (lessons.empty())
        Log::warning(s.name() +
                     ": the level catalogue has no lesson texts; the description "
                     "dialogue shows the descriptions of " +
                     levels.file);
    const std::size_t count = lessons.empty() ? levels.levels.size() : lessons.size();
    for (std::size_t k = 0; k < count; ++k) {
        GameObject& sign =
            widget(s, &signs, "Sign" + std::to_string(k), kCentre, {0, 0}, {220, 220});
        image(sign, Color::white(),
              lessons.empty() ? lessonSignPicture(levels, k) : lessons[k].sign);
        sign.setActive(false);
        panel.trafficSigns.push_back(&sign);
        panel.trafficSignName.push_back(lessons.empty() ? std::string() : lessons[k].name);
        panel.trafficSignDescription.push_back(lessons.empty() ? levels.levels[k].description
                                                               : lessons[k].description);
    }
}

void buildPanels(Scene& s, Display& d, const LevelFile& levels) {
    GamePlayManager& gm = *d.manager;
    button(s, d.root, "PauseButton", kTopRight, {-80, -70}, {110, 100}, "II",
           onManager(gm, &GamePlayManager::levelPause));

    GameObject& cutsceneUi = fullScreen(s, d.root, "ParkedCutsceneUi");
    label(s, &cutsceneUi, "Text", kTop, {0, -120}, {900, 100}, "PARKED!", 72);
    gm.parkedCutsceneUi = &cutsceneUi;
    cutsceneUi.setActive(false);

    GameObject& press = fullScreen(s, d.root, "PressToContinue");
    image(press, {0, 0, 0, 0.35f});
    label(s, &press, "Text", kCentre, {0, 120}, {1000, 100}, "PRESS TO CONTINUE", 64);
    button(s, &press, "Continue", kCentre, {0, -80}, {360, 120}, "CONTINUE",
           onManager(gm, &GamePlayManager::pressContinue));
    gm.pressToContinuePanel = &press;
    press.setActive(false);

    buildLessonDescription(s, d, levels);

    GameObject& shop = fullScreen(s, d.root, "ShopPanel");
    image(shop, {0.05f, 0.05f, 0.1f, 0.95f});
    label(s, &shop, "Title", kTop, {0, -100}, {800, 100}, "SHOP", 64);
    button(s, &shop, "Close", kTopRight, {-100, -100}, {120, 100}, "X",
           onManager(gm, &GamePlayManager::closeShopPanel));
    gm.shopPanel = &shop;
    shop.setActive(false);

    GameObject& black = fullScreen(s, d.root, "BlackScreen");
    gm.blackScreen = &image(black, {0, 0, 0, 0});
    black.setActive(false);
}

GameObject& buildLoadingPanel(Scene& s, Display& d) {
    // Last, so that it draws over everything while the next scene loads.
    GameObject& loading = fullScreen(s, d.root, "LoadingPanel");
    image(loading, Color::black());
    label(s, &loading, "Text", kCentre, {0, 0}, {800, 100}, "LOADING...", 56);
    d.manager->loadingPanel = &loading;
    loading.setActive(false);
    return loading;
}

void buildAudio(Scene& s) {
    ui_build::audioManager(s, "music_drive", 0.6f);
}

// =====================================================================================
// [SECTION] Cameras
// =====================================================================================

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

struct Cameras {
    Camera* driving = nullptr;
    CamLerp* finish = nullptr;
};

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

// =====================================================================================
// [SECTION] World
// =====================================================================================

// A drawn box; `centreY` lifts it so that the figures's position is its base.
GameObject& drawnBox(Scene& s, GameObject* parent, std::string name, Vec3 size, Color color,
                     std::string mesh = "cube") {
    GameObject& o = s.createObject(std::move(name), parent);
    o.transform.setLocalScale(size);
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material() = Material("Paint", color);
    return o;
}

void buildBlock(Scene& s, GameObject* parent, const BlockSpec& b) {
    GameObject& o = drawnBox(s, parent, b.name, b.size, b.color);
    o.transform.setPosition(b.position + Vec3{0, b.size.y * 0.5f, 0});
    o.transform.setRotation(Quat::yaw(b.yaw));
    o.tag = b.tag;
    if (b.solid) o.addComponent<BoxCollider>(); // unit box, scaled by the object
}

void buildEnvironment(Scene& s, const EnvironmentSpec& env) {
    GameObject& root = s.createObject("Environment");
    for (const BlockSpec& b : env.blocks)
        buildBlock(s, &root, b);
}

GameObject& buildTraffic(Scene& s, const TrafficSpec& t) {
    GameObject& o = s.createObject("TrafficSpawner");
    o.setActive(false);
    auto& spawner = o.addComponent<TrafficSpawner>();
    spawner.carCount = t.carCount;
    spawner.seed = std::uint64_t(t.seed);
    for (const TrafficJunctionSpec& j : t.junctions)
        spawner.network.addJunction(j.position, j.radius);
    for (const TrafficLaneSpec& lane : t.lanes)
        spawner.network.addLane(lane.points, lane.speedLimitKmh, lane.spawn);
    for (std::size_t i = 0; i < t.lanes.size(); ++i)
        for (int next : t.lanes[i].nextIndex)
            spawner.network.link(int(i), next);
    return o;
}

void buildArrow(Scene& s) {
    GameObject& arrow = s.createObject("NavigationArrow");
    arrow.transform.setPosition({0, 3, 0});
    auto& manager = arrow.addComponent<ArrowManager>();
    manager.waypointArrow = &arrow.transform;
    manager.arrowTargetSmooth = 5;
    GameObject& model = drawnBox(s, &arrow, "Model", {0.8f, 0.1f, 2.0f}, {1, 0.8f, 0, 1}, "arrow");
    model.getComponent<MeshRenderer>()->material().texture = "arrow_stripes";
    model.addComponent<ArrowTilling>();
}

// =====================================================================================
// [SECTION] Levels
// =====================================================================================

void buildCheckpoint(Scene& s, GameObject* parent, const CheckpointSpec& c, int index) {
    GameObject& cp = s.createObject("Checkpoint" + std::to_string(index), parent);
    cp.tag = "checkpoint";
    cp.transform.setPosition(c.position);
    cp.transform.setRotation(Quat::yaw(c.yaw));
    auto& volume = cp.addComponent<BoxCollider>();
    volume.isTrigger = true;
    volume.size = c.size;
    volume.center = {0, c.size.y * 0.5f, 0};
    auto& look = cp.addComponent<checkpointAnimate>();
    cp.addComponent<CheckpointChevrons>();

    const Vec3 gate{c.size.x, 0.05f, c.size.z};
    look.green = &drawnBox(s, &cp, "Green", gate, {0.1f, 0.9f, 0.2f, 0.6f});
    look.yellow = &drawnBox(s, &cp, "Yellow", gate, {1, 0.85f, 0, 0.6f});
    look.yellow->setActive(false);
    GameObject& chevrons = s.createObject("Chevrons", &cp);
    for (int k = 0; k < 3; ++k) {
        GameObject& chevron = drawnBox(s, &chevrons, "Chevron" + std::to_string(k),
                                       {1.2f, 0.6f, 0.2f}, {0.1f, 0.9f, 0.2f, 1}, "chevron");
        chevron.transform.setLocalPosition({0, 2.5f, -1.0f + float(k)});
        chevron.setActive(false);
        look.arrows.push_back(&chevron);
    }
}

// The painted parts every box shows, with the ClassicParkingSpot fields that the
// sequence manager repaints.
void paintBox(Scene& s, GameObject& box, const ParkingBoxSpec& b, ClassicParkingSpot& spot,
              const Parking* sequence) {
    const Material before = sequence ? sequence->beforeParkingSquareMat : Material("White");
    GameObject& square = drawnBox(s, &box, "Square", {b.size.x, 0.02f, b.size.z}, before.color);
    spot.square = &square;
    GameObject& arrow = drawnBox(s, &box, "Arrow", {0.8f, 0.02f, 1.6f}, before.color, "arrow");
    arrow.transform.setLocalPosition(
        {0, 0.01f, b.kind == BoxKind::Reverse ? b.size.z * 0.25f : -b.size.z * 0.25f});
    spot.arrow = &arrow;
    GameObject& pointer =
        drawnBox(s, &box, "AnimateArrow", {0.6f, 1.0f, 0.6f}, {1, 0.8f, 0, 1}, "pointer");
    pointer.transform.setLocalPosition({0, 3, 0});
    pointer.setActive(false);
    spot.animateArrow = &pointer;
}

// One box under `parent` at its world pose. With a sequence manager the box waits with
// its volume off until it becomes the target.
GameObject& buildBox(Scene& s, GameObject* parent, const ParkingBoxSpec& b, int index,
                     const Parking* sequence) {
    GameObject& box =
        s.createObject(std::string(boxKindName(b.kind)) + "Box" + std::to_string(index), parent);
    box.transform.setPosition(b.position);
    box.transform.setRotation(Quat::yaw(b.yaw));
    // The volume sits in the middle of the painted box: the car touches it only once it
    // is well inside.
    auto& volume = box.addComponent<BoxCollider>();
    volume.isTrigger = true;
    volume.size = {b.size.x * 0.5f, 2, b.size.z * 0.5f};
    volume.center = {0, 1, 0};
    if (sequence) volume.setEnabled(false);

    if (b.kind == BoxKind::Neon) {
        auto& neon = box.addComponent<NeonFinish>();
        // First child: the park-here marker the box hides when the car is parked.
        GameObject& marker =
            drawnBox(s, &box, "ParkHere", {1.5f, 0.02f, 1.5f}, {0, 1, 1, 1}, "park_here");
        marker.transform.setLocalPosition({0, 0.03f, 0});
        const float hx = b.size.x * 0.5f, hz = b.size.z * 0.5f;
        const Vec3 tubes[4][2] = {{{-hx, 0.1f, 0}, {0.1f, 0.1f, b.size.z}},
                                  {{0, 0.1f, hz}, {b.size.x, 0.1f, 0.1f}},
                                  {{hx, 0.1f, 0}, {0.1f, 0.1f, b.size.z}},
                                  {{0, 0.1f, -hz}, {b.size.x, 0.1f, 0.1f}}};
        for (int k = 0; k < 4; ++k) {
            GameObject& tube =
                drawnBox(s, &box, "Neon" + std::to_string(k), tubes[k][1], {0, 1, 1, 1});
            tube.transform.setLocalPosition(tubes[k][0]);
            tube.getComponent<MeshRenderer>()->material().enableKeyword("_EMISSION");
            tube.setActive(false);
            neon.neonObject.push_back(&tube);
        }
        if (sequence) {
            // In a sequence the manager repaints and points at every box through its
            // ClassicParkingSpot fields; the neon box keeps one, switched off.
            auto& fields = box.addComponent<ClassicParkingSpot>();
            fields.setEnabled(false);
            paintBox(s, box, b, fields, sequence);
        }
        return box;
    }

    auto& spot = box.addComponent<ClassicParkingSpot>();
    spot.mode = 1;
    paintBox(s, box, b, spot, sequence);
    if (b.kind == BoxKind::Reverse) {
        spot.isReverseParkingSpot = true;
        // The gate across the entry, the box's front edge: the car's rear strip must
        // meet it first.
        GameObject& gate = s.createObject("ReverseGate", &box);
        gate.transform.setLocalPosition({0, 0, b.size.z * 0.5f});
        auto& gateVolume = gate.addComponent<BoxCollider>();
        gateVolume.isTrigger = true;
        gateVolume.size = {b.size.x, 2, 0.6f};
        gateVolume.center = {0, 1, 0};
        gate.addComponent<ReverseParkingChecker>();
        gate.setActive(false);
        spot.reverseParkingCheckingCollider = &gate;
    }
    return box;
}

void setSequenceLooks(Parking& p) {
    p.beforeParkingArrowMat = Material("BeforeParkingArrow", Color::white());
    p.beforeParkingSquareMat = Material("BeforeParkingSquare", Color::white());
    p.greenParkingArrowMat = Material("GreenParkingArrow", {0.1f, 0.9f, 0.2f, 1});
    p.greenParkingSquareMat = Material("GreenParkingSquare", {0.1f, 0.9f, 0.2f, 1});
    p.afterParkingArrowMat = Material("AfterParkingArrow", {0.4f, 0.4f, 0.4f, 1});
    p.afterParkingSquareMat = Material("AfterParkingSquare", {0.4f, 0.4f, 0.4f, 1});
}

// The parking zone sits on the first box, so the arrow's target after the last
// checkpoint is where the car must go first.
GameObject& buildParkingZone(Scene& s, GameObject* mission, const LevelSpec& level) {
    GameObject& zone = s.createObject("ParkingZone", mission);
    zone.transform.setPosition(level.boxes.front().position);
    zone.transform.setRotation(Quat::yaw(level.boxes.front().yaw));
    zone.setActive(false); // the mission reveals it after the last checkpoint

    const bool single = level.boxes.size() == 1 && level.boxes.front().kind == BoxKind::Neon;
    if (single) {
        buildBox(s, &zone, level.boxes.front(), 0, nullptr);
        return zone;
    }
    GameObject& sequenceObject = s.createObject("Parking", &zone);
    auto& sequence = sequenceObject.addComponent<Parking>();
    setSequenceLooks(sequence);
    sequence.isMultiParking = true;
    for (std::size_t i = 0; i < level.boxes.size(); ++i)
        sequence.parkingSpot.push_back(
            &buildBox(s, &sequenceObject, level.boxes[i], int(i), &sequence));
    return zone;
}

// =====================================================================================
// [SECTION] Rules
// =====================================================================================

// The sign picture of each kind on its post (the rule monitor's pictures).
const char* signPicture(const RuleSpec& rule) {
    switch (rule.kind) {
    case RuleKind::StopSign:
        return "sign_stop";
    case RuleKind::YieldSign:
        return "sign_yield";
    case RuleKind::SpeedLimitSign:
        return rule.limit && *rule.limit <= 40 ? "sign_speed_40" : "sign_speed_80";
    case RuleKind::SchoolSpeedLimit:
        return "sign_school_speed";
    case RuleKind::CurveAdvisorySpeed:
        return "sign_curve_speed";
    case RuleKind::NoParkingSign:
        return "sign_no_parking";
    case RuleKind::DonotBlock:
        return "sign_do_not_block";
    case RuleKind::DonotEnterSign:
        return "sign_do_not_enter";
    case RuleKind::DonotPassSign:
        return "sign_do_not_pass";
    case RuleKind::DoubleLine:
        return "sign_double_line";
    case RuleKind::BikePathOnly:
        return "sign_bike_path";
    case RuleKind::U_Turn:
        return "sign_u_turn";
    case RuleKind::IndicatorChecker:
        return rule.leftTurn ? "sign_left_turn" : "sign_right_turn";
    default:
        return nullptr; // crossings, lights and blockers are their own picture
    }
}

// An object at the volume's pose with a trigger box of its size (base on the ground).
GameObject& volumeObject(Scene& s, GameObject* parent, std::string name, const VolumeSpec& v,
                         bool withCollider = true) {
    GameObject& o = s.createObject(std::move(name), parent);
    o.transform.setPosition(v.position);
    o.transform.setRotation(Quat::yaw(v.yaw));
    if (withCollider) {
        auto& box = o.addComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = v.size;
        box.center = {0, v.size.y * 0.5f, 0};
    }
    return o;
}

// Where road traffic waits: a trigger the AI traffic recognises by its tag, inactive
// until the light or the crossing raises it.
GameObject& haltVolume(Scene& s, GameObject* parent, const VolumeSpec& v) {
    GameObject& halt = volumeObject(s, parent, "Halt", v);
    halt.tag = "Halt";
    halt.setActive(false);
    return halt;
}

void signPost(Scene& s, GameObject& volume, const RuleSpec& rule) {
    const char* picture = signPicture(rule);
    if (!picture) return;
    // On the kerb side of the volume (its right), facing the oncoming car.
    GameObject& post = drawnBox(s, &volume, "Sign", {0.8f, 0.8f, 0.05f}, Color::white(), "sign");
    post.transform.setLocalPosition({rule.volume.size.x * 0.5f + 0.6f, 2.2f, 0});
    post.getComponent<MeshRenderer>()->material().texture = picture;
}

MeshRenderer& lamp(Scene& s, GameObject* post, const char* name, float height, Color glow) {
    GameObject& o = drawnBox(s, post, name, {0.4f, 0.4f, 0.3f}, {0.1f, 0.1f, 0.1f, 1}, "lamp");
    o.transform.setLocalPosition({0, height, 0});
    auto& r = *o.getComponent<MeshRenderer>();
    r.materials.front().name = "LampHousing";
    // The glass that glows: the light switches "_EMISSION" on this second material.
    Material glass("LampGlass", glow);
    glass.emissionColor = glow;
    r.materials.push_back(glass);
    return r;
}

void buildTrafficLight(Scene& s, GameObject& o, const RuleSpec& rule) {
    auto& light = o.addComponent<TrafficLightManager>();
    light.halt = &haltVolume(s, &o, rule.halt);
    GameObject& post = s.createObject("Lamps", &o);
    post.transform.setPosition(
        rule.lamps.value_or(o.transform.transformPoint({rule.volume.size.x * 0.5f + 0.8f, 0, 0})));
    post.transform.setRotation(Quat::yaw(rule.volume.yaw + 180)); // facing the approach
    drawnBox(s, &post, "Pole", {0.2f, 3.2f, 0.2f}, {0.2f, 0.2f, 0.2f, 1})
        .transform.setLocalPosition({0, 1.6f, 0});
    light.redLight = &lamp(s, &post, "RedLight", 3.6f, {1, 0.1f, 0.1f, 1});
    light.yellowLight = &lamp(s, &post, "YellowLight", 3.15f, {1, 0.8f, 0, 1});
    light.greenLight = &lamp(s, &post, "GreenLight", 2.7f, {0.1f, 1, 0.2f, 1});
}

ZebraCrossingPeople& buildCrossing(Scene& s, GameObject& o, const RuleSpec& rule) {
    auto& crossing = o.addComponent<ZebraCrossingPeople>();
    for (int k = 0; k < 5; ++k) { // the stripes
        GameObject& stripe =
            drawnBox(s, &o, "Stripe" + std::to_string(k),
                     {rule.volume.size.x / 9, 0.02f, rule.volume.size.z}, Color::white());
        stripe.transform.setLocalPosition(
            {rule.volume.size.x * (-0.5f + (0.5f + 2.0f * float(k)) / 9), 0.015f, 0});
    }
    GameObject& people = s.createObject("People", &o);
    for (std::size_t i = 0; i < rule.people.size(); ++i) {
        const PedestrianSpec& p = rule.people[i];
        GameObject& walker =
            buildPedestrian(s, &people, {p.from, p.to}, "Pedestrian" + std::to_string(i));
        walker.transform.setRotation(
            Quat::yaw(std::atan2(p.to.x - p.from.x, p.to.z - p.from.z) * kRadToDeg));
        drawnBox(s, &walker, "Body", {0.5f, 1.8f, 0.4f}, {0.2f, 0.3f, 0.8f, 1}, "person")
            .transform.setLocalPosition({0, 0.9f, 0});
        // The crossing enables both when it releases the pedestrians.
        auto& walk = walker.addComponent<ConstantMotion>();
        walk.velocity = {0, 0, p.speed};
        walk.setEnabled(false);
        auto& animator = walker.addComponent<Animator>();
        animator.setEnabled(false);
    }
    crossing.people = &people;
    GameObject& far = volumeObject(s, &o, "PeopleHalt", rule.peopleHalt);
    far.addComponent<PeopleHalt>().zebraCrossing = &crossing;
    crossing.peopleHalt = &far;
    crossing.trafficHalt = &haltVolume(s, &o, rule.halt);
    return crossing;
}

void buildUTurn(Scene& s, GameObject& o, const RuleSpec& rule) {
    // The gates and the boundary are direct children of the detector; the boundary
    // carries the item's volume, so the detector's own object has no collider.
    auto& detector = o.addComponent<U_Turn>();
    GameObject& boundary = volumeObject(s, &o, "Boundary", rule.volume);
    boundary.addComponent<UturnBoundary>();
    for (std::size_t g = 0; g < rule.gates.size(); ++g) {
        GameObject& gate = volumeObject(s, &o, "Gate" + std::to_string(g), rule.gates[g]);
        gate.addComponent<U_Turn_Collider>();
        gate.setActive(false); // the detector opens gate 0 when it becomes active
        detector.allColliders.push_back(&gate);
    }
}

void buildRules(Scene& s, GameObject* mission, const std::vector<RuleSpec>& rules) {
    GameObject& root = s.createObject("Rules", mission);
    std::vector<GameObject*> built;
    std::vector<ZebraCrossingPeople*> crossings(rules.size(), nullptr);
    // Crossings first, so that the signs that release them can be wired to them.
    for (std::size_t i = 0; i < rules.size(); ++i)
        if (rules[i].kind == RuleKind::ZebraCrossingPeople)
            crossings[i] = &buildCrossing(
                s, volumeObject(s, &root, rules[i].name, rules[i].volume, false), rules[i]);
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const RuleSpec& rule = rules[i];
        if (rule.kind == RuleKind::ZebraCrossingPeople) continue;
        const bool ownVolume = rule.kind != RuleKind::U_Turn;
        GameObject& o = volumeObject(s, &root, rule.name, rule.volume, ownVolume);
        ZebraCrossingPeople* released = rule.zebraCrossingIndex >= 0
                                            ? crossings[std::size_t(rule.zebraCrossingIndex)]
                                            : nullptr;
        switch (rule.kind) {
        case RuleKind::StopSign:
            o.addComponent<StopSign>().zebraCrossing = released;
            break;
        case RuleKind::YieldSign:
            o.addComponent<YieldSign>().zebraCrossing = released;
            break;
        case RuleKind::SpeedLimitSign:
            o.addComponent<SpeedLimitSign>().speedLimit = rule.limit.value_or(80);
            break;
        case RuleKind::SchoolSpeedLimit:
            o.addComponent<SchoolSpeedLimit>().schoolSpeedLimit = rule.limit.value_or(20);
            break;
        case RuleKind::CurveAdvisorySpeed:
            o.addComponent<CurveAdvisorySpeed>().curveSpeedLimit = rule.limit.value_or(40);
            break;
        case RuleKind::NoParkingSign:
            o.addComponent<NoParkingSign>();
            break;
        case RuleKind::DonotBlock:
            o.addComponent<DonotBlock>();
            break;
        case RuleKind::DonotEnterSign:
            o.addComponent<DonotEnterSign>();
            break;
        case RuleKind::DonotPassSign:
            o.addComponent<DonotPassSign>();
            break;
        case RuleKind::DoubleLine:
            drawnBox(s, &o, "Paint", {rule.volume.size.x, 0.02f, rule.volume.size.z},
                     {1, 0.85f, 0, 1})
                .transform.setLocalPosition({0, 0.015f, 0});
            o.addComponent<DoubleLine>();
            break;
        case RuleKind::BikePathOnly:
            drawnBox(s, &o, "Paint", {rule.volume.size.x, 0.02f, rule.volume.size.z},
                     {0.2f, 0.5f, 0.9f, 1})
                .transform.setLocalPosition({0, 0.015f, 0});
            o.addComponent<BikePathOnly>();
            break;
        case RuleKind::RoadBlocker: {
            drawnBox(s, &o, "Blocker", {rule.volume.size.x * 0.8f, 1, 0.3f}, {0.9f, 0.2f, 0.1f, 1})
                .transform.setLocalPosition({0, 0.5f, 0});
            o.addComponent<Animator>().setStateLength("RoadBlocker", 1.0f);
            o.addComponent<RoadBlocker>();
            break;
        }
        case RuleKind::U_Turn:
            buildUTurn(s, o, rule);
            break;
        case RuleKind::TrafficLightManager:
            buildTrafficLight(s, o, rule);
            break;
        case RuleKind::IndicatorChecker:
            o.addComponent<IndicatorChecker>().currentIndicatorType =
                rule.leftTurn ? IndicatorType::LeftTurn : IndicatorType::RightTurn;
            break;
        case RuleKind::ZebraCrossingPeople:
            break;
        }
        signPost(s, o, rule);
    }
}

// A rule-free sign post: pole and board on the kerb, the board facing the traffic it is for.
void buildSignPosts(Scene& s, GameObject* mission, const std::vector<SignPostSpec>& signs) {
    GameObject& root = s.createObject("Signs", mission);
    for (const SignPostSpec& sign : signs) {
        GameObject& post = s.createObject(sign.name, &root);
        post.transform.setPosition(sign.position);
        post.transform.setRotation(Quat::yaw(sign.yaw));
        drawnBox(s, &post, "Pole", {0.1f, 2.2f, 0.1f}, {0.5f, 0.5f, 0.5f, 1})
            .transform.setLocalPosition({0, 1.1f, 0});
        GameObject& board = drawnBox(s, &post, "Sign", {0.8f, 0.8f, 0.05f}, Color::white(), "sign");
        board.transform.setLocalPosition({0, 2.2f, 0});
        board.getComponent<MeshRenderer>()->material().texture = sign.picture;
    }
}

void buildLevels(Scene& s, const LevelFile& levels, GamePlayManager& gm) {
    GameObject& starts = s.createObject("SpawnPoints");
    GameObject& missions = s.createObject("Missions");
    for (std::size_t i = 0; i < levels.levels.size(); ++i) {
        const LevelSpec& level = levels.levels[i];
        GameObject& start = s.createObject("Start" + std::to_string(i), &starts);
        start.transform.setPosition(level.start.position);
        start.transform.setRotation(Quat::yaw(level.start.yaw));
        gm.spawnPos.push_back(&start.transform);

        GameObject& mission = s.createObject("Level" + std::to_string(i), &missions);
        auto& route = mission.addComponent<DrivingGameplayMission>();
        GameObject& checkpoints = s.createObject("Checkpoints", &mission);
        for (std::size_t k = 0; k < level.route.size(); ++k)
            buildCheckpoint(s, &checkpoints, level.route[k], int(k));
        route.checkpointsParent = &checkpoints;
        route.parkingZone = &buildParkingZone(s, &mission, level);
        GameObject& obstacles = s.createObject("Obstacles", &mission);
        for (const BlockSpec& b : level.obstacles)
            buildBlock(s, &obstacles, b);
        buildRules(s, &mission, level.rules);
        buildSignPosts(s, &mission, level.signs);
        mission.setActive(false); // the gameplay manager activates the selected one
        gm.missions.push_back(&mission);
    }
}

} // namespace

// =====================================================================================
// [SECTION] Cars
// =====================================================================================

ObjectTemplate playerCarTemplate(const CarEntry& car,
                                 const std::vector<ViewpointSpec>& viewpoints) {
    ObjectTemplate t;
    t.name = car.figures.name;
    t.build = [car, viewpoints](Scene& scene, GameObject* parent) -> GameObject& {
        GameObject& root = buildCar(scene, parent, car.figures);
        // Placed by the gameplay manager first, then activated.
        root.setActive(false);
        auto* controller = root.getComponent<VehicleController>();
        controller->isPlayer = true;
        // The steering lock of the mode, fixed when the car is created.
        controller->setSteeringLock(steeringLockForMode(prefs().getFloat(keys::Mode)));

        drawnBox(scene, &root, "Body", {car.figures.size.x, 1.4f, car.figures.size.y}, car.color,
                 "car")
            .transform.setLocalPosition({0, 0.7f, 0});

        auto& triggers = root.addComponent<TriggeringManager>();
        GameObject& views = scene.createObject("CamLerpPositions", &root);
        for (std::size_t i = 0; i < viewpoints.size(); ++i)
            placeViewpoint(scene.createObject("View" + std::to_string(i), &views), viewpoints[i],
                           true);
        triggers.camLerpPostion = &views;
        triggers.reverseParkingCollider = root.find("ReverseCollider");
        return root;
    };
    return t;
}

// The level's light: the night look for the lesson and licence levels the maps place at
// night, with street lamps on the corners of the town's junctions (or beside the route
// where the town has none); the day look otherwise.
void buildLight(Scene& s, const LevelFile& levels, const EnvironmentSpec& env, int level) {
    const LevelCatalogue& catalogue = levelCatalogue();
    const std::vector<MapButton>* map = levels.mode == 0   ? &catalogue.lessonMap
                                        : levels.mode == 3 ? &catalogue.licenseMap
                                                           : nullptr;
    const bool night = map && level >= 0 && level < int(map->size()) &&
                       (*map)[std::size_t(level)].environment == LevelEnvironment::NIGHT;
    if (!night) {
        applyDayLook(s);
        return;
    }
    applyNightLook(s);
    GameObject& lamps = s.createObject("StreetLamps");
    if (env.traffic && !env.traffic->junctions.empty()) {
        for (const TrafficJunctionSpec& j : env.traffic->junctions)
            for (int corner = 0; corner < 4; ++corner) {
                const float sx = corner % 2 ? 1.0f : -1.0f, sz = corner < 2 ? 1.0f : -1.0f;
                const float reach = j.radius + 1.5f;
                // The arm reaches over the junction, back towards its middle.
                addStreetLamp(s, &lamps, {j.position.x + sx * reach, 0, j.position.z + sz * reach},
                              std::atan2(-sx, -sz) / kDegToRad);
            }
    } else if (level >= 0 && level < int(levels.levels.size())) {
        for (const CheckpointSpec& cp : levels.levels[std::size_t(level)].route)
            addStreetLamp(s, &lamps, {cp.position.x + 4, 0, cp.position.z}, cp.yaw - 90);
    }
}

void buildGameplayScene(Scene& s, const LevelFile& levels, const EnvironmentSpec& env,
                        const std::vector<CarEntry>& cars) {
    const bool parkingScene = levels.mode == 1 || levels.mode == 3;
    rememberGameplayScene(s.name());

    buildEnvironment(s, env);
    buildLight(s, levels, env, int(prefs().getFloat(keys::SelectedLevel)));
    buildAudio(s);

    Display d;
    GameObject& canvasObject = s.createObject("Canvas");
    d.root = &canvasObject;
    canvasObject.addComponent<Canvas>();
    // Before the manager: its creation step shows or hides the driving display.
    auto& dash = canvasObject.addComponent<Dashboard>();
    d.manager = &canvasObject.addComponent<GamePlayManager>();
    buildDrivingDisplay(s, d, dash);
    // Beside the Dashboard: takes its indicator presses over and shows their pictures.
    auto& indicators = canvasObject.addComponent<IndicatorButtons>();
    indicators.leftIndicatorButton = &dash.leftIndicatorButton->gameObject();
    indicators.rightIndicatorButton = &dash.rightIndicatorButton->gameObject();
    indicators.leftIndicatorBlinkOnSprite = "indicator_left_on";
    indicators.leftIndicatorBlinkOffSprite = "indicator_left_off";
    indicators.rightIndicatorBlinkOnSprite = "indicator_right_on";
    indicators.rightIndicatorBlinkOffSprite = "indicator_right_off";
    dash.leftIndicatorButton->gameObject().getComponent<Image>()->sprite =
        indicators.leftIndicatorBlinkOffSprite;
    dash.rightIndicatorButton->gameObject().getComponent<Image>()->sprite =
        indicators.rightIndicatorBlinkOffSprite;
    buildParkingProgress(s, d);
    buildNotification(s, d.root);
    buildPanels(s, d, levels);
    buildPausePanel(s, d);
    if (parkingScene) {
        GameObject& fade = fullScreen(s, d.root, "FadeScreen");
        image(fade, {0, 0, 0, 0});
        auto& in = fade.addComponent<StripAnimation>();
        in.id = "0";
        in.kind = StripAnimation::Kind::Alpha;
        in.from = 0;
        in.to = 1;
        auto& out = fade.addComponent<StripAnimation>();
        out.id = "1";
        out.kind = StripAnimation::Kind::Alpha;
        out.from = 1;
        out.to = 0;
        fade.setActive(false);
        d.fade = &fade;
    }
    buildLoadingPanel(s, d);

    GamePlayManager& gm = *d.manager;
    buildArrow(s); // before the missions
    const Cameras cams = buildCameras(s, levels, env, parkingScene);
    gm.camLerp = cams.finish;
    if (parkingScene) {
        gm.rotatingCam = s.find("PreviewCamera");
        if (GameObject* cutscene = s.find("ParkingCutscene"))
            cutscene->getComponent<ParkingCutsceneManager>()->fadeScreen =
                d.fade->getComponent<Image>();
    }
    // The town's AI traffic, when the environment has lanes; the manager starts it in
    // lesson mode by activating its object.
    gm.trafficSpawner = env.traffic ? &buildTraffic(s, *env.traffic) : nullptr;

    for (const CarEntry& car : cars)
        gm.cars.push_back(playerCarTemplate(car, levels.cameras.carViewpoints));
    buildLevels(s, levels, gm);

    const int level = int(prefs().getFloat(keys::SelectedLevel));
    if (level < 0 || level >= int(levels.levels.size()))
        Log::error(s.name() + ": mode " + std::to_string(levels.mode) + " has no level " +
                   std::to_string(level) + " (" + std::to_string(levels.levels.size()) +
                   " levels in " + levels.file + "); no mission starts");
}

} // namespace kb
