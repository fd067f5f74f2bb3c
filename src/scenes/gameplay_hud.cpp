// The gameplay scene's canvas, as a scene editor would lay it out: the GamePlayManager with
// the driving display and controls, the parking bar and counter, the rule monitor's
// notifications, the pause panel (which is also the settings panel), the lesson
// description, the shop, press-to-continue, fade and loading panels.
//
// [SECTION] Widgets       small helpers for the display's widgets
// [SECTION] Display       the driving display and controls, the parking bar and counter,
//                         the notifications
// [SECTION] Panels        the pause panel, the lesson description and the other panels
// [SECTION] Canvas        the order of it all

#include "scenes/gameplay_parts.h"
#include "scenes/ui_build.h"

#include "data/level_catalogue.h"
#include "flow/loading_panel.h"
#include "menus/setting_manager.h"
#include "modes/parking.h"
#include "play/dashboard_pictures.h"
#include "play/game_play_manager.h"
#include "render/animator.h"
#include "rules/hide_after_time.h"
#include "rules/pelmora_notification.h"
#include "rules/sign_pictures.h"
#include "rules/strip_animation.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "vehicle/control_button.h"
#include "vehicle/dashboard.h"
#include "vehicle/joystick.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/steering_wheel.h"

#include <functional>
#include <string>

namespace kb::gameplay_parts {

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

// A pedal or arrow button: its picture and a caption, if any, on it (the label lets taps
// through to it).
ControlButton& controlButton(Scene& s, GameObject* parent, std::string name, Vec2 anchor,
                             Vec2 position, std::string sprite, std::string caption) {
    GameObject& o = widget(s, parent, std::move(name), anchor, position, {150, 150});
    image(o, {1, 1, 1, 0.9f}, std::move(sprite));
    label(s, &o, "Text", kCentre, {0, 0}, {150, 40}, std::move(caption), 24);
    return o.addComponent<ControlButton>();
}

// A button's picture in place of its plain plate and caption (kept, empty).
void showIcon(Button& b, std::string sprite) {
    b.gameObject().getComponent<Image>()->color = Color::white();
    b.gameObject().getComponent<Image>()->sprite = std::move(sprite);
    b.gameObject().getComponentInChildren<Text>()->text.clear();
}

// =====================================================================================
// [SECTION] Display
// =====================================================================================

// One layout of the driving controls; the right-hand one mirrors the left.
HandSet buildHandSet(Scene& s, GameObject* parent, const char* name, bool rightHand) {
    HandSet set;
    set.root = &fullScreen(s, parent, name);
    const Vec2 pedalSide = rightHand ? kBottomRight : kBottomLeft;
    const Vec2 steerSide = rightHand ? kBottomLeft : kBottomRight;
    const float p = rightHand ? -1.0f : 1.0f; // away from the pedals' screen edge
    const float q = -p;                       // away from the steering's screen edge
    ControlButton& gas =
        controlButton(s, set.root, "Gas", pedalSide, {p * 300, 130}, "control_gas", "GAS");
    ControlButton& brake =
        controlButton(s, set.root, "Brake", pedalSide, {p * 120, 130}, "control_brake", "BRAKE");
    ControlButton& left =
        controlButton(s, set.root, "Left", steerSide, {q * 300, 130}, "control_steer_left", "");
    ControlButton& right =
        controlButton(s, set.root, "Right", steerSide, {q * 120, 130}, "control_steer_right", "");
    set.buttons = {&gas, &brake, &left, &right};

    GameObject& wheel = widget(s, set.root, "SteeringWheel", steerSide, {q * 220, 220}, {300, 300});
    image(wheel, {1, 1, 1, 0.9f}, "control_wheel"); // turned with the wheel's input
    set.wheel = &wheel.addComponent<SteeringWheel>();

    GameObject& stick = widget(s, set.root, "Joystick", steerSide, {q * 220, 220}, {300, 300});
    image(stick, {1, 1, 1, 0.4f}, "joystick_base");
    set.joystick = &stick.addComponent<Joystick>();
    GameObject& knob = widget(s, &stick, "Handle", kCentre, {0, 0}, {120, 120});
    image(knob, {1, 1, 1, 0.8f}, "joystick_knob");
    set.joystick->handle = knob.getComponent<RectTransform>();
    return set;
}

void buildDrivingDisplay(Scene& s, Display& d, Dashboard& dash) {
    GameObject* root = d.root;
    GameObject& gauges = fullScreen(s, root, "Gauges");
    dash.gauges = &gauges;
    // The speedometer beside the steering controls: the dial, its needle, the speed's
    // digits with their unit over the dial's lower half and the gear letter in its window.
    const Vec2 dialAt{-560, 170};
    const Vec2 dialSize{280, 280};
    image(widget(s, &gauges, "Dial", kBottomRight, dialAt, dialSize), Color::white(), "dash_dial")
        .raycastTarget = false;
    GameObject& needle = widget(s, &gauges, "Needle", kBottomRight, dialAt, dialSize);
    image(needle, Color::white(), "dash_needle").raycastTarget = false;
    dash.speedNeedle = &needle;
    dash.dialTopKmh = kDialTopKmh;
    dash.needleZeroDegrees = kDialZeroDegrees;
    dash.needleSweepDegrees = kDialSweepDegrees;
    dash.speedText =
        &label(s, &gauges, "Speed", kBottomRight, dialAt + Vec2{0, -40}, {150, 56}, "0", 44);
    label(s, &gauges, "Unit", kBottomRight, dialAt + Vec2{0, -78}, {100, 30}, "km/h", 20).color = {
        0.8f, 0.82f, 0.86f, 1};
    dash.gearText =
        &label(s, &gauges, "Gear", kBottomRight, dialAt + Vec2{0, 45}, {44, 36}, "N", 28);

    GameObject& buttons = fullScreen(s, root, "ControllerButtons");
    dash.controllerButtons = &buttons;
    dash.engineStartButton =
        &button(s, &buttons, "EngineStart", kBottomRight, {-790, 85}, {130, 130}, "", {});
    showIcon(*dash.engineStartButton, "control_engine");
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
    // Written with the level's box count each time the counter shows.
    count.addComponent<ParkingCountLabel>();
    label(s, &count, "Label", kCentre, {0, 0}, {220, 90}, "", 44);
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
    test.addComponent<HideAfterTime>().m_TimeOut = 3;
    test.setActive(false);

    rules.warningSprite = kWarningSignPicture;
    rules.signsSprites = monitorSignPictures();
}

// =====================================================================================
// [SECTION] Panels
// =====================================================================================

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

    // Opaque: the paused driving display (controls, rule strip, badges) must not show
    // through between the panel's tabs, sliders and buttons.
    GameObject& panel = fullScreen(s, &settingsObject, "PausePanel");
    image(panel, {0.05f, 0.06f, 0.08f, 1});
    sm.setting_PausePanel = &panel;
    label(s, &panel, "Title", kTop, {0, -80}, {600, 100}, "PAUSED", 64);
    // The balance with its coin, as the garage shows it.
    GameObject& coins = widget(s, &panel, "CoinDisplay", kTopRight, {-200, -80}, {300, 80});
    image(coins, {0, 0, 0, 0.6f});
    GameObject& coin = widget(s, &coins, "Coin", kCentre, {-110, 0}, {56, 56});
    image(coin, {0.98f, 0.76f, 0.12f, 1}, "circle");
    sm.gamePlayPauseEarning =
        &label(s, &panel, "Earning", kTopRight, {-170, -80}, {220, 80}, "0", 40).gameObject();

    // The object names keep the pages' first captions.
    static constexpr const char* kTabs[] = {"Sound", "Controls"};
    static constexpr const char* kTabCaptions[] = {"SOUND", "CONTROLS"};
    for (int i = 0; i < 2; ++i) {
        const float x = i == 0 ? -160.0f : 160.0f;
        GameObject& tab =
            widget(s, &panel, std::string(kTabs[i]) + "Tab", kTop, {x, -190}, {300, 80});
        image(tab, Color::clear()); // takes the taps; the looks are its children
        GameObject& off = widget(s, &tab, "Unselected", kCentre, {0, 0}, {300, 80});
        sm.blackDialougesButtons.push_back(&image(off, {0.18f, 0.19f, 0.22f, 1}));
        off.setActive(i != 0);
        GameObject& on = widget(s, &tab, "Selected", kCentre, {0, 0}, {300, 80});
        sm.yellowDialougeButton.push_back(&image(on, {0.9f, 0.55f, 0.05f, 1}));
        on.setActive(i == 0); // the sound page is the one open first
        const Handle<SettingManager> h(&sm);
        tab.addComponent<Button>().onClick.addListener([h, i] {
            if (h) h->OpenDialouge(i);
        });
        label(s, &tab, "Text", kCentre, {0, 0}, {300, 80}, kTabCaptions[i], 30);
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
    // Indexed like the Controls setting; the object names are the panel's first captions.
    static constexpr const char* kControlObjects[] = {"ControlARROWS", "ControlWHEEL",
                                                      "ControlJOYSTICK"};
    for (int type = 0; type < 3; ++type) {
        GameObject& b = widget(s, &controlsPage, kControlObjects[type], kCentre,
                               {-260.0f + 260.0f * float(type), 90}, {240, 140});
        image(b, Color::white(), "button_grey");
        const Handle<SettingManager> h(&sm);
        b.addComponent<Button>().onClick.addListener([h, type] {
            if (h) h->setPlayerControl(type);
        });
        sm.controlWhiteImages.push_back(&ui_build::controlIcon(s, &b, type, {0, 18}, 80));
        label(s, &b, "Text", {0.5f, 0}, {0, 18}, {240, 32},
              ui_build::kControlChoices[std::size_t(type)].caption, 24);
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

// The lesson's sign picture: the first signed rule of the level, when the file has it.
std::string lessonSignPicture(const LevelFile& levels, std::size_t level) {
    if (level < levels.levels.size())
        for (const RuleSpec& rule : levels.levels[level].rules)
            if (const char* picture = signPictureOf(rule)) return picture;
    return kWarningSignPicture;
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
    showIcon(button(s, d.root, "PauseButton", kTopRight, {-80, -70}, {110, 100}, "",
                    onManager(gm, &GamePlayManager::levelPause)),
             "control_pause");

    GameObject& cutsceneUi = fullScreen(s, d.root, "ParkedCutsceneUi");
    // Below the middle, clear of the indicator arrows, the parking bar, the rule strip and
    // the badges at the top and of the controls at the bottom.
    label(s, &cutsceneUi, "Text", kCentre, {0, -200}, {900, 100}, "PARKED!", 72);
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

} // namespace

// =====================================================================================
// [SECTION] Canvas
// =====================================================================================

Display buildDisplay(Scene& s, const LevelFile& levels, bool parkingScene) {
    Display d;
    GameObject& canvasObject = s.createObject("Canvas");
    d.root = &canvasObject;
    canvasObject.addComponent<Canvas>();
    // Before the manager: its creation step shows or hides the driving display.
    auto& dash = canvasObject.addComponent<Dashboard>();
    d.manager = &canvasObject.addComponent<GamePlayManager>();
    buildDrivingDisplay(s, d, dash);
    // Takes the dashboard's buttons over: prompts, belt, indicators, horn and views.
    buildDrivingControls(s, d, dash);
    buildParkingProgress(s, d);
    buildNotification(s, d.root);
    buildPanels(s, d, levels);
    buildPausePanel(s, d);
    buildPauseSettings(s, d, *s.find("Canvas/Settings/PausePanel"));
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
    return d;
}

} // namespace kb::gameplay_parts
