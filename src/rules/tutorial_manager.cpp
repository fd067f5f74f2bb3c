/*
 * Shows sign guides and the controls overlays, slowing game time while they are up. A trigger
 * volume passes its kind to showTutorialGuide(), which looks up a row of the guide table, fills
 * the panel and, for rows that hide themselves, schedules hideAfterSeconds() to undo it all.
 * checkControlTut() and okGotIt() do the same for the controls overlays, with a stored preference
 * remembering the dismissal. The time scale is shared by the whole game, so each path that lowers
 * it relies on a later call, or on onDestroy(), to set it back to 1.
 */
#include "rules/tutorial_manager.h"

#include "menus/audio_manager.h"
#include "physics/collider.h"
#include "prefs/prefs.h"
#include "rules/customize_level.h"
#include "rules/sign_pictures.h"
#include "state/keys.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "vehicle/dashboard.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

#include <cmath>

namespace kb {

KB_REGISTER(TutorialManager, KB_OP(showTutorialGuide), KB_OP(hideAfterSeconds),
            KB_OP(checkControlTut), KB_OP(okGotIt), KB_FIELD(signNameText), KB_FIELD(speedDialouge),
            KB_FIELD(currentSpeedText), KB_FIELD(requiredSpeedText),
            KB_FIELD(leftHandSideControlTut), KB_FIELD(rightHandSideControlTut),
            KB_FIELD(trafficSign), KB_FIELD(guideDialogue), KB_FIELD(guideDialogueText),
            KB_FIELD(rightTurnBg), KB_FIELD(leftTurnBg), KB_FIELD(leftHandSideBrakeGuide),
            KB_FIELD(rightHandSideBrakeGuide), KB_FIELD(isGuideDialougeOn), KB_INSTANCE(instance))
KB_REGISTER(TutorialTriggerCube, KB_FIELD(triggerThing), KB_FIELD(isTrigger))
KB_REGISTER(TutorialControlGuide)

namespace {

using T = TutorialManager::Guide;
constexpr Vec3 s3(float v) {
    return {v, v, v};
}
// Fills the scale column of rows whose placed flag is false, where it is never applied.
constexpr Vec3 kSame{1, 1, 1};
constexpr Vec3 kCommon = s3(0.5853267f);
constexpr Vec2 kCommonAt{-306, 121};

// The guide table, misspellings included: they are the game's texts.
constexpr std::array<T, TutorialManager::kKinds> kGuides = {{
    {"STOP SIGN", "STOP YOUR CAR", false, kSame, {}, true},
    {"YIELD SIGN", "REDUCE YOUR CAR SPEED", false, kSame, {}, true},
    {"RIGHT TURN", "USE RIGHT INDICATOR", false, kSame, {}, false},
    {"LEFT TURN", "USE LEFT INDICATOR", true, s3(1.45f), {-266, 95}, false},
    {"ONE WAY SIGN", "THERE IS ONE WAY SIGN AHEAD", true, s3(0.75f), {-338, 45}, true},
    {"LEFT ONLY", "DRIVE ALONG CURVE PATH", true, s3(0.75f), {-401, 45}, true},
    {"NO PARKING", "DONT PARK AT NO PARKING SPOT", true, s3(0.51612f), {-328, 100}, true},
    {"DO NOT ENTER",
     "DO NOT ENTER YOUR CAR FROM THIS SIGN",
     true,
     s3(0.4837425f),
     {-305, 91},
     true},
    {"NO U TURN", "TAKE U-TURN IS PROHIBTED", true, s3(0.5767323f), {-304, 132}, true},
    // Mirrored left to right.
    {"NO TURN SIGN",
     "TAKING TURN PROHIBTED IN DIRECTION",
     true,
     Vec3{-0.5853267f, 0.5853267f, 0.5853267f},
     {-306, 121},
     true},
    {"DO NOT PASS", "DO NOT PASS PROHIBTED AREA", true, s3(0.4187268f), {-273, 99}, true},
    {"SPEED LIMIT 80", "DONT EXCEED SPEED LIMIT", true, s3(0.4187268f), {-273, 99}, true},
    {"LANE SPLITTING", "THERE IS ROAD SPLITTING AHEAD", true, s3(0.4487268f), {-273, 99}, true},
    {"ROAD WORK SIGN", "DRIVE SAFE ROAD WORK AHEAD", true, kCommon, kCommonAt, true},
    {"Y JUNCTION", "WATCH! Y-JUNCTION AHEAD", true, kCommon, kCommonAt, true},
    {"TWO WAY TRAFFIC",
     "CAREFULL ABOUT TRAFFIC FOLLOW",
     true,
     s3(0.5104537f),
     {-191, 122.65f},
     true},
    {"INTERSECTION", "THERE IS ROAD INTERSECTION AHEAD", true, kCommon, kCommonAt, true},
    {"PEDESTRIAN", "STOP CAR TO LET THEM CROSS ZEBRA LINE", true, kCommon, kCommonAt, true},
    {"BUMP SIGN", "THERE ARE BUMPS AHEAD, WATCHOUT", true, kCommon, kCommonAt, true},
    {"SCHOOL SPEED SIGN", "SLOW YOUR CAR SPEED", true, kCommon, kCommonAt, true},
    {"BIKE PATH ONLY", "THERE IS BIKE PATH AHEAD", true, kCommon, kCommonAt, true},
    {"CHEVRON SIGN", "THERE IS CHEVRON SIGN AHEAD", true, kCommon, kCommonAt, true},
    {"T INTERCECTION", "THERE IS T INTERSECTION AHEAD", true, kCommon, kCommonAt, true},
    {"PASS LEFT RIGHT", "THERE IS LEFT RIGHT OBSTACLE", true, kCommon, kCommonAt, true},
    {"LANE ENDS", "THERE IS LANE END AHEAD", true, kCommon, kCommonAt, true},
    {"TRAFFIC SIGNAL", "THERE IS TRAFFIC SIGNAL AHEAD", true, kCommon, kCommonAt, true},
}};

// A label left unwired is skipped, so a panel may lack some of its texts.
void setText(Text* t, std::string_view s) {
    if (t) t->text = std::string(s);
}

// The picture's own size in canvas units (its pixels), painted once per name.
Vec2 nativeSize(const std::string& picture) {
    // The list lasts as long as the program and is searched in order, which suits a few dozen
    // names. Sizes are returned by value, so no caller holds a reference into the vector when it
    // grows.
    static std::vector<std::pair<std::string, Vec2>> known;
    for (const auto& [name, size] : known)
        if (name == picture) return size;
    const SpriteImage image = paintSignPicture(picture);
    known.emplace_back(picture, Vec2{float(image.width), float(image.height)});
    return known.back().second;
}

// Only the value 1 means right-handed; any other value selects the left-hand layout.
bool rightHand() {
    return prefs().getInt(keys::ControlDirection) == 1;
}

} // namespace

const std::array<TutorialManager::Guide, TutorialManager::kKinds>& TutorialManager::guides() {
    return kGuides;
}

void TutorialManager::awake() {
    // The first manager to wake holds the instance; a later one leaves it in place.
    if (!instance) instance = this;
}

void TutorialManager::onDestroy() {
    // The time scale is reset only when a guide or an overlay of this manager is up, so that
    // destroying an idle manager does not override a time scale set elsewhere.
    const bool controlsUp = (leftHandSideControlTut && leftHandSideControlTut->activeSelf()) ||
                            (rightHandSideControlTut && rightHandSideControlTut->activeSelf());
    if (isGuideDialougeOn || controlsUp) Time::setTimeScale(1);
}

void TutorialManager::showTutorialGuide(int k) {
    // The check comes before the slowdown: a bad kind must not leave the game slow with no panel
    // and no scheduled hide to end it.
    if (k < 0 || k >= kKinds) {
        Log::error("TutorialManager: tutorial kind " + std::to_string(k) +
                   " is none of the 26 (0 to 25); no guide shown");
        return;
    }
    Time::setTimeScale(kGuideTimeScale);
    const Guide& g = kGuides[std::size_t(k)];
    setText(signNameText, g.signName);
    setText(guideDialogueText, g.instruction);
    if (trafficSign) {
        // When the scene lists fewer pictures than there are kinds, the image keeps its previous
        // sprite and the guide still appears.
        if (k < int(signs.size())) {
            trafficSign->sprite = signs[std::size_t(k)];
        } else {
            Log::warning("TutorialManager: no picture for tutorial kind " + std::to_string(k));
        }
        // Rows that are not placed leave the image's size, position and scale as they stand.
        if (g.placed) {
            if (auto* rect = trafficSign->gameObject().getComponent<RectTransform>()) {
                // The size is read from the sprite assigned above, so that assignment has to come
                // first. The row's scale then shrinks or enlarges this native size.
                rect->sizeDelta = nativeSize(trafficSign->sprite);
                rect->anchoredPosition = g.position;
            }
            trafficSign->gameObject().transform.setLocalScale(g.scale);
        }
    }
    // The range check makes this cast sound: the table rows and the enumerators share one
    // numbering, so 1 is the Yield row.
    const auto thing = TutorialThings(k);
    if (thing == TutorialThings::Yield && speedDialouge) {
        const VehicleController* car = PlayerVehicle::active();
        // The speed hint only appears for a car doing at least 5 km/h; a slower car, or none, gets
        // it hidden.
        if (car && car->speedKmh() >= 5) {
            speedDialouge->setActive(true);
            const float reading = Dashboard::instance ? Dashboard::instance->speedReading() : 0;
            const auto kmh = [](float v) { return std::to_string(int(std::lround(v))) + "KMH"; };
            // The figures come from the dashboard reading, not from speedKmh(). A reading of 40
            // shows 52KMH as current and 26KMH, half of it, as required; without a dashboard both
            // are 0KMH.
            setText(currentSpeedText, kmh(reading * 1.3f));
            setText(requiredSpeedText, kmh(reading * 1.3f * 0.5f));
        } else {
            speedDialouge->setActive(false);
        }
    }
    // Set anew for each guide, because turnGuideOn() combines it with isGuideDialougeOn.
    turnGuide_ = thing == TutorialThings::RightTurn || thing == TutorialThings::LeftTurn;
    if (turnGuide_) {
        const bool right = thing == TutorialThings::RightTurn;
        show(right ? rightTurnBg : leftTurnBg, true);
        if (const CustomLevelUi* ui = CustomLevelUi::instance.get())
            show(right ? ui->rightIndicatorButton : ui->leftIndicatorButton, true);
        else
            Log::info("TutorialManager: no CustomLevelUi in this scene; the indicator button is "
                      "not shown");
    }
    // The brake hint goes with each guide, on the side chosen by the control preference.
    show(rightHand() ? rightHandSideBrakeGuide : leftHandSideBrakeGuide, true);
    isGuideDialougeOn = true;
    show(guideDialogue, true);
    // The method is scheduled by its name, so renaming it means changing this string too. The
    // delay runs in slowed game time: 0.09 / 0.0325 is about 2.77 real seconds.
    if (g.hidesItself) invoke("hideAfterSeconds", kHideAfter);
}

// Hides the hints of both hands and both directions without asking which were shown, so it fits
// whichever guide is up.
void TutorialManager::hideAfterSeconds() {
    Time::setTimeScale(1);
    show(guideDialogue, false);
    show(speedDialouge, false);
    show(leftHandSideBrakeGuide, false);
    show(rightHandSideBrakeGuide, false);
    show(rightTurnBg, false);
    show(leftTurnBg, false);
    isGuideDialougeOn = false;
    turnGuide_ = false;
}

void TutorialManager::checkControlTut() {
    if (prefs().getInt(keys::VelmarTutorial) != 0) {
        // Already dismissed: okGotIt() restores normal speed and hides both overlays, in case the
        // scene starts with them active. It also plays the click sound.
        okGotIt();
        return;
    }
    Time::setTimeScale(kControlsTimeScale);
    show(leftHandSideControlTut, true);
    show(rightHandSideControlTut, true);
}

void TutorialManager::okGotIt() {
    Time::setTimeScale(1);
    // Written only while still 0, so an existing nonzero value is kept.
    if (prefs().getInt(keys::VelmarTutorial) == 0) prefs().setInt(keys::VelmarTutorial, 1);
    show(leftHandSideControlTut, false);
    show(rightHandSideControlTut, false);
    AudioManager::playClick();
}

void TutorialTriggerCube::onTriggerEnter(Collider& other) {
    if (isTrigger || !other.gameObject().compareTag("Car")) return;
    // Set before the manager is looked up, so the volume is used up even when no guide can be
    // shown.
    isTrigger = true;
    if (TutorialManager* m = TutorialManager::instance.get())
        m->showTutorialGuide(int(triggerThing));
    else
        Log::info("TutorialTriggerCube: no TutorialManager in this scene; guide " +
                  std::to_string(int(triggerThing)) + " skipped");
}

void TutorialControlGuide::onEnable() {
    // Everything is hidden first, so that a scheme shown on an earlier activation does not remain
    // beside the current one.
    for (GameObject* o : controls)
        show(o, false);
    const int scheme = prefs().getInt(keys::Controls);
    // With three entries, 0 to 2 pass and 3 falls back to the first. An empty list rejects every
    // value, which is why the fallback checks for it before calling front().
    if (scheme < 0 || scheme >= int(controls.size())) {
        Log::warning("TutorialControlGuide: Controls " + std::to_string(scheme) +
                     " is no control scheme (0 to " + std::to_string(int(controls.size()) - 1) +
                     "); the explanation of scheme 0 is shown");
        if (!controls.empty()) show(controls.front(), true);
        return;
    }
    show(controls[std::size_t(scheme)], true);
}

} // namespace kb
