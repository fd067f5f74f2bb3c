// The game's additions to the on-screen driving controls (see driving_controls.h).
//
// [SECTION] Buttons     engine start, indicators, horn, look-back, their takeover
// [SECTION] Seat belt   fastening, the blink, the belt rule
// [SECTION] Brake       the brake's hooks, its damping and its place

#include "rules/driving_controls.h"

#include "audio/audio_source.h"
#include "menus/audio_manager.h"
#include "prefs/prefs.h"
#include "rules/customize_level.h"
#include "rules/pelmora_notification.h"
#include "rules/tutorial_manager.h"
#include "state/keys.h"
#include "ui/button.h"
#include "ui/image.h"
#include "vehicle/chase_camera.h"
#include "vehicle/control_button.h"
#include "vehicle/dashboard.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_settings.h"

namespace kb {

// The blink operations schedule each other by name through invoke, so a rename has to change both
// this list and the strings passed there.
KB_REGISTER(DrivingControls, KB_OP(pressEngineStart), KB_OP(pressLeftIndicator),
            KB_OP(pressRightIndicator), KB_OP(showLeftBlinkOff), KB_OP(showRightBlinkOff),
            KB_OP(setSeatBelt), KB_OP(redBlinkSeatBelt), KB_OP(whiteBlinkSeatBelt),
            KB_OP(BrakeMassDown), KB_OP(BrakeMassUp), KB_OP(pressHorn), KB_OP(lookBack),
            KB_OP(lookFront), KB_FIELD(seatBeltButton), KB_FIELD(seatBeltFastenSprite),
            KB_FIELD(seatBg), KB_FIELD(isSeatBeltFasten), KB_FIELD(engineStartButton),
            KB_FIELD(engineOnSprite), KB_FIELD(engineOffSprite), KB_FIELD(engineBg),
            KB_FIELD(leftIndicatorButton), KB_FIELD(rightIndicatorButton),
            KB_FIELD(leftIndicatorBlinkOnSprite), KB_FIELD(leftIndicatorBlinkOffSprite),
            KB_FIELD(rightIndicatorBlinkOnSprite), KB_FIELD(rightIndicatorBlinkOffSprite),
            KB_FIELD(tiltRightBrakePos), KB_FIELD(hornClip), KB_FIELD(isBrake),
            KB_FIELD(islookingBack), KB_FIELD(isRuleVoilate), KB_INSTANCE(instance))

namespace {

// Read afresh on each call, so a changed preference counts from the next press. This file tests
// for 1, where followed rules are counted, and 0, the lesson mode.
float mode() {
    return prefs().getFloat(keys::Mode);
}

// Returns null after logging when there is no monitor, and callers then skip only their count or
// notice. forWhat completes the message: "the seat belt" ends it as "the seat belt not counted".
PelmoraNotification* ruleMonitor(const char* forWhat) {
    PelmoraNotification* monitor = PelmoraNotification::instance.get();
    if (!monitor)
        Log::error(std::string("DrivingControls: no PelmoraNotification in this scene; ") +
                   forWhat + " not counted");
    return monitor;
}

// On the seat-belt button the first child is the warning mark, so the order of its children
// matters. A null image or one without children gives null.
GameObject* firstChild(Image* image) {
    if (!image || image->gameObject().children().empty()) return nullptr;
    return image->gameObject().children().front();
}

} // namespace

void DrivingControls::awake() {
    if (!instance) instance = this;
}

void DrivingControls::start() {
    // At scene start, after every creation step: the Dashboard registers itself in its own.
    if (Dashboard* dash = Dashboard::instance.get()) {
        // The Dashboard's own button handling is switched off as the listeners below take over, so
        // that one press is not handled from both sides.
        dash->handleButtons = false;
        wire(left_, dash->leftIndicatorButton, &DrivingControls::pressLeftIndicator);
        wire(right_, dash->rightIndicatorButton, &DrivingControls::pressRightIndicator);
        wire(engineStart_, dash->engineStartButton, &DrivingControls::pressEngineStart);
    } else {
        Log::info("DrivingControls: no Dashboard in this scene; its presses come only from "
                  "calls");
    }
    // With level options both prompts wait for the options to ask.
    if (CustomizeLevel::instance) {
        // CustomizeLevel asks through a delay of 0.2 s, so when both objects start together this
        // hiding comes before its prompts, whichever start runs first.
        if (engineStartButton) engineStartButton->gameObject().setActive(false);
        if (engineBg) engineBg->setActive(false);
        if (seatBeltButton) seatBeltButton->gameObject().setActive(false);
        if (seatBg) seatBg->setActive(false);
    }
}

void DrivingControls::onDestroy() {
    // The listeners hold a plain pointer to this object, so they have to leave the buttons before
    // it is gone.
    unwire(left_);
    unwire(right_);
    unwire(engineStart_);
}

// These steps poll instead of listening: the pressed flags of MobileControls drive the belt rule
// and the damping, while the preferences and the controller type decide the brake's place.
void DrivingControls::update() {
    checkSeatBeltRule();
    dampBrake();
    placeBrake();
}

// =====================================================================================
// [SECTION] Buttons
// =====================================================================================

void DrivingControls::wire(Wire& w, Button* button, void (DrivingControls::*press)()) {
    // A missing button leaves the Wire empty, which unwire accepts, so start needs no checks of
    // its own.
    if (!button) return;
    w.button = button;
    // The returned listener is kept because unwire needs it to remove exactly this one and leave
    // other listeners on the button alone.
    w.listener = button->onClick.addListener([this, press] { (this->*press)(); });
}

void DrivingControls::unwire(Wire& w) {
    // If the handle no longer yields a button there is nothing to remove, and only the record is
    // cleared.
    if (Button* b = w.button.get()) b->onClick.removeListener(w.listener);
    w = {};
}

void DrivingControls::setPicture(GameObject* button, const std::string& sprite, const char* which) {
    // A missing object and an object without an Image end the same way: one error naming the
    // field, and the caller carries on.
    Image* image = button ? button->getComponent<Image>() : nullptr;
    if (!image) {
        Log::error(std::string("DrivingControls: ") + which +
                   " has no button object with an Image; picture not changed");
        return;
    }
    image->sprite = sprite;
}

void DrivingControls::pressEngineStart() {
    VehicleController* car = PlayerVehicle::active();
    if (!car) {
        Log::info("DrivingControls: no active player car; engine start skipped");
        return;
    }
    // Only the press that starts the engine leads on: a second tap counts nothing.
    if (car->engineRunning()) return;
    // With a Dashboard the start goes through it; the car is started directly only when there is
    // none.
    if (Dashboard* dash = Dashboard::instance.get())
        dash->pressEngineStart();
    else
        car->startEngine();
    CustomizeLevel* options = CustomizeLevel::instance.get();
    // Without level options the press does nothing beyond starting the engine: no rule count, new
    // picture, click or belt prompt.
    if (!options) return;
    if (mode() == 1)
        if (PelmoraNotification* monitor = ruleMonitor("the engine start"))
            ++monitor->noOfRulesFollowed;
    if (engineStartButton) engineStartButton->sprite = engineOnSprite;
    AudioManager::playClick();
    // One second later askingSeat hides the engine button and shows the belt button, so the new
    // picture set above is visible in between.
    options->askForSeatBelt();
}

void DrivingControls::pressLeftIndicator() {
    // A turn guide waits for the indicator.
    if (TutorialManager* tutorial = TutorialManager::instance.get())
        if (tutorial->turnGuideOn()) tutorial->hideAfterSeconds();
    // The guide is closed before the car is looked up, so a press ends it even when no car is
    // active.
    VehicleController* car = PlayerVehicle::active();
    if (!car) {
        Log::info("DrivingControls: no active player car; left indicator skipped");
        return;
    }
    // Starting from Off, a left press gives Left and a second one gives Off. From Right, a left
    // press goes straight to Left, which is why that branch also resets the right button's
    // picture.
    if (car->indicatorState == IndicatorState::Left) {
        setPicture(leftIndicatorButton, leftIndicatorBlinkOffSprite, "leftIndicatorButton");
        car->setIndicator(IndicatorState::Off);
    } else {
        setPicture(leftIndicatorButton, leftIndicatorBlinkOnSprite, "leftIndicatorButton");
        setPicture(rightIndicatorButton, rightIndicatorBlinkOffSprite, "rightIndicatorButton");
        car->setIndicator(IndicatorState::Left);
    }
}

void DrivingControls::pressRightIndicator() {
    // A turn guide waits for the indicator.
    if (TutorialManager* tutorial = TutorialManager::instance.get())
        if (tutorial->turnGuideOn()) tutorial->hideAfterSeconds();
    VehicleController* car = PlayerVehicle::active();
    if (!car) {
        Log::info("DrivingControls: no active player car; right indicator skipped");
        return;
    }
    // The mirror of pressLeftIndicator: a change to the order of states or pictures in one belongs
    // in the other too.
    if (car->indicatorState == IndicatorState::Right) {
        setPicture(rightIndicatorButton, rightIndicatorBlinkOffSprite, "rightIndicatorButton");
        car->setIndicator(IndicatorState::Off);
    } else {
        setPicture(rightIndicatorButton, rightIndicatorBlinkOnSprite, "rightIndicatorButton");
        setPicture(leftIndicatorButton, leftIndicatorBlinkOffSprite, "leftIndicatorButton");
        car->setIndicator(IndicatorState::Right);
    }
}

// Changes the picture only; the car's indicatorState stays as it is, so turning the signal itself
// off is up to the caller.
void DrivingControls::showLeftBlinkOff() {
    setPicture(leftIndicatorButton, leftIndicatorBlinkOffSprite, "leftIndicatorButton");
}

void DrivingControls::showRightBlinkOff() {
    setPicture(rightIndicatorButton, rightIndicatorBlinkOffSprite, "rightIndicatorButton");
}

void DrivingControls::pressHorn() {
    VehicleController* car = PlayerVehicle::active();
    // Looked up on each press, so the horn follows whichever car is active. The car needs an
    // object named "Horn" that carries an AudioSource.
    GameObject* horn = car ? car->gameObject().find("Horn") : nullptr;
    AudioSource* source = horn ? horn->getComponent<AudioSource>() : nullptr;
    if (!source) {
        Log::info("DrivingControls: the player car has no Horn source; horn skipped");
        return;
    }
    source->play();
}

void DrivingControls::lookBack() {
    // The flag is set even without a chase camera, so its readers see the button's state and not
    // the camera's.
    islookingBack = true;
    if (chaseCamera) chaseCamera->lookBack = true;
}

void DrivingControls::lookFront() {
    islookingBack = false;
    if (chaseCamera) chaseCamera->lookBack = false;
}

// =====================================================================================
// [SECTION] Seat belt
// =====================================================================================

void DrivingControls::setSeatBelt() {
    if (isSeatBeltFasten) return; // fastened once; nothing unfastens it
    // Set before the rest because this flag also stops the blink and the belt rule: both test it
    // first and return.
    isSeatBeltFasten = true;
    if (seatBeltButton) {
        if (Button* b = seatBeltButton->gameObject().getComponent<Button>())
            b->interactable = false;
        seatBeltButton->sprite = seatBeltFastenSprite;
        if (auto* click = seatBeltButton->gameObject().getComponent<AudioSource>()) click->play();
        // Takes down the warning that checkSeatBeltRule may have put up.
        if (GameObject* warning = firstChild(seatBeltButton)) warning->setActive(false);
        // Clears whatever red or faint colour the blink left. A blink call still pending returns
        // at once, so the white stays.
        seatBeltButton->color = Color::white();
    }
    // Only levels with options hide the prompt and let the tutorial go on to its controls step;
    // elsewhere the button stays visible with the fastened picture.
    if (CustomizeLevel::instance) {
        if (seatBeltButton) seatBeltButton->gameObject().setActive(false);
        if (seatBg) seatBg->setActive(false);
        if (TutorialManager* tutorial = TutorialManager::instance.get())
            tutorial->checkControlTut();
        else
            Log::info("DrivingControls: no TutorialManager in this scene; checkControlTut skipped");
    }
    const float m = mode();
    // A missing monitor is logged as an error here, since a count is lost, but passed over
    // silently in mode 0 below.
    if (m == 1)
        if (PelmoraNotification* monitor = ruleMonitor("the seat belt"))
            ++monitor->noOfRulesFollowed;
    if (m == 0)
        if (PelmoraNotification* monitor = PelmoraNotification::instance.get())
            monitor->checkTest(); // the licence-test notice of the test lessons
    AudioManager::playClick();
}

void DrivingControls::redBlinkSeatBelt() {
    // Returning without a new invoke is what ends the blink. Until then the two methods call each
    // other in turn, 0.5 s each, for a full cycle of one second.
    if (isSeatBeltFasten) return;
    if (seatBeltButton) seatBeltButton->color = {1, 0, 0, 1};
    invoke("whiteBlinkSeatBelt", 0.5f);
}

void DrivingControls::whiteBlinkSeatBelt() {
    if (isSeatBeltFasten) return;
    // Only the alpha drops, so the button turns nearly transparent and keeps the red set by
    // redBlinkSeatBelt; it does not become white.
    if (seatBeltButton) seatBeltButton->color.a = 0.05f;
    invoke("redBlinkSeatBelt", 0.5f);
}

void DrivingControls::checkSeatBeltRule() {
    if (isRuleVoilate || isSeatBeltFasten) return;
    const CustomizeLevel* options = CustomizeLevel::instance.get();
    // A level that never asks for the belt, or a scene without options, has no belt rule to break.
    if (!options || !options->asksForSeatBelt()) return;
    const MobileControls* controls = MobileControls::instance.get();
    // Pressing the gas unbelted is the offence; standing still without the belt is not.
    if (!controls || !controls->gas || !controls->gas->pressed) return;
    // Set before the monitor is looked up, so a scene without one logs a single error and not one
    // per frame while the gas is held.
    isRuleVoilate = true; // once per scene
    if (PelmoraNotification* monitor = ruleMonitor("the seat-belt rule"))
        monitor->showAlertNotification(kBeltRuleMessage, TrafficSigns::NoParking);
    if (GameObject* warning = firstChild(seatBeltButton)) warning->setActive(true);
}

// =====================================================================================
// [SECTION] Brake
// =====================================================================================

void DrivingControls::BrakeMassDown() {
    isBrake = true;
    // The brake closes a sign guide that is up (and so ends its slow motion).
    if (TutorialManager* tutorial = TutorialManager::instance.get()) {
        // Without an open guide the brake must leave the tutorial alone, as hideAfterSeconds is
        // meant for a guide that is up.
        if (tutorial->isGuideDialougeOn) tutorial->hideAfterSeconds();
    } else if (!guideSkipLogged_) {
        Log::info("DrivingControls: no TutorialManager in this scene; the brake closes no guide");
        guideSkipLogged_ = true;
    }
}

void DrivingControls::BrakeMassUp() {
    isBrake = false;
    VehicleController* car = PlayerVehicle::active();
    // Puts the drag back at once on release, since dampBrake returns early when isBrake is false
    // and would leave the raised value in place.
    if (RigidBody* body = car ? car->rigidBody() : nullptr) body->drag = kNormalDrag;
}

void DrivingControls::dampBrake() {
    const MobileControls* controls = MobileControls::instance.get();
    // Missing controls count as a released brake, so losing them in the middle of a press runs
    // BrakeMassUp and restores the drag.
    const bool held = controls && controls->brake && controls->brake->pressed;
    // Acts on changes only: holding the brake for 100 frames calls BrakeMassDown once, and letting
    // go calls BrakeMassUp once.
    if (held != brakeWasHeld_) {
        brakeWasHeld_ = held;
        if (held)
            BrakeMassDown();
        else
            BrakeMassUp();
    }
    // Tests isBrake and not held, so a BrakeMassDown called as an operation damps too, until
    // BrakeMassUp runs.
    if (!isBrake) return;
    VehicleController* car = PlayerVehicle::active();
    RigidBody* body = car ? car->rigidBody() : nullptr;
    if (!body) return;
    // Read again each frame while braking: a car that goes from forward (1) to reverse (-1) with
    // the brake still held returns to normal drag. Any other direction leaves the drag as it was.
    const int direction = car->direction();
    if (direction == 1) body->drag = kBrakeDrag;
    if (direction == -1) body->drag = kNormalDrag;
}

void DrivingControls::placeBrake() {
    MobileControls* controls = MobileControls::instance.get();
    if (!controls || !controls->brake) return;
    // Only the value 1 selects the right-hand side; any other value puts the brake on the left,
    // whatever the controller type. With 1, tilt steering uses tiltRightBrakePos and the other
    // controllers use rightBrakePosition.
    const bool rightHand = prefs().getInt(keys::ControlDirection) == 1;
    const bool tilt =
        VehicleSettings::get().mobileControllerType == int(MobileControllerType::Gyro);
    const Transform* place = !rightHand ? controls->leftBrakePosition
                             : tilt     ? tiltRightBrakePos
                                        : controls->rightBrakePosition;
    // Moved when the place or the re-pointed brake changes, else it would log every frame
    // for a place without a RectTransform.
    if (place && (place != placedAt_ || controls->brake != placedBrake_)) {
        controls->moveBrakeTo(place);
        // Recorded whatever moveBrakeTo achieved, so a move that fails is not tried again until
        // the place or the brake changes.
        placedAt_ = place;
        placedBrake_ = controls->brake;
    }
}

} // namespace kb
