// The rule monitor. The file keeps the registered name "PelmoraNotification" on
// purpose.

#include "rules/pelmora_notification.h"

#include "device/device.h"
#include "prefs/prefs.h"
#include "rules/strip_animation.h"
#include "state/keys.h"
#include "ui/image.h"
#include "ui/text.h"

#include <cmath>

namespace kb {

// Keeps the level's two rule counters and puts each judgement on screen. The public show calls are
// built from a few private helpers: one reveals the sign picture, one restarts the strip with its
// text and tint, one shows the badge. Scene objects that are not set are skipped, so counting goes
// on without them. The badge and the penalty panel are hidden again by coroutines of this
// component, which is why stopping them all touches both. The overloaded call is registered with
// explicit signatures because its bare name would be ambiguous.
KB_REGISTER(PelmoraNotification, KB_OP(showAlertNotification),
            KB_OP_AS(showAccomplishedNotification,
                     void (PelmoraNotification::*)(std::string_view, TrafficSigns)),
            KB_OP_AS(showAccomplishedNotification, void (PelmoraNotification::*)(std::string_view)),
            KB_OP(showAlertReverseNotification), KB_OP(showAlertHitNotification),
            KB_OP(showPanelty), KB_OP(checkSign), KB_OP(checkTest), KB_FIELD(noOfRulesUnFollowed),
            KB_FIELD(noOfRulesFollowed), KB_FIELD(goodJob), KB_FIELD(penaltyPanel),
            KB_FIELD(testLevelDialouge), KB_FIELD(dialouge), KB_FIELD(dialougeText),
            KB_INSTANCE(instance))

namespace {

constexpr double kGoodJobSeconds = 2.5;
constexpr double kPenaltySeconds = 2.0;
constexpr int kSignPictures = 16; // TrafficSigns 0 to 15 have a picture

// `what` only names the object in the warning.
void setShown(GameObject* object, bool shown, const char* what) {
    if (!object) {
        Log::warning(std::string("PelmoraNotification: no ") + what + " in this scene");
        return;
    }
    object->setActive(shown);
}

} // namespace

void PelmoraNotification::awake() {
    if (!instance) instance = this;
    // Room for the longest message, so that showing one in play does not allocate.
    if (Text* label = dialougeText ? dialougeText->getComponent<Text>() : nullptr)
        label->text.reserve(64);
    // Gives sign names up to 64 characters room in advance, for the same reason as the label
    // above.
    if (trafficSignImg) trafficSignImg->sprite.reserve(64);
}

void PelmoraNotification::onEnable() {
    // Switching this object off and on in the middle of a level therefore drops what was counted
    // so far.
    noOfRulesUnFollowed = 0;
    noOfRulesFollowed = 0;
}

void PelmoraNotification::showSignImage() {
    if (!trafficSignImg) {
        Log::warning("PelmoraNotification: no trafficSignImg in this scene");
        return;
    }
    // Only makes the picture visible; which sprite it carries is set separately by the caller,
    // before or after this call.
    trafficSignImg->gameObject().setActive(true);
}

// Deactivate and activate at once, so that a strip already on screen restarts.
void PelmoraNotification::restartStrip(std::string_view msg, const Color& tint) {
    if (!dialouge) {
        Log::warning("PelmoraNotification: no dialouge strip in this scene");
    } else {
        dialouge->setActive(false);
        dialouge->setActive(true);
    }
    // The label is its own object, so the message is written even when the strip is missing.
    if (Text* label = dialougeText ? dialougeText->getComponent<Text>() : nullptr)
        label->text = msg;
    else
        Log::warning("PelmoraNotification: no text label on dialougeText");
    if (!dialouge) return;
    if (Image* strip = dialouge->getComponent<Image>())
        strip->color = tint;
    else
        Log::warning("PelmoraNotification: the dialouge strip has no Image to tint");
    // Comes last, once the strip is active again and carries its new text and tint.
    StripAnimation::playById(*dialouge, "0");
}

void PelmoraNotification::showAlertNotification(std::string_view msg, TrafficSigns sign) {
    showSignImage();
    checkSign(sign);
    restartStrip(msg, yellow);
    // Counted whether or not the strip and picture could be shown.
    ++noOfRulesUnFollowed;
    device().vibrate();
}

void PelmoraNotification::showWarning(std::string_view msg) {
    // Set directly, since the warning picture is a field of its own and not an entry of
    // signsSprites.
    if (trafficSignImg) trafficSignImg->sprite = warningSprite;
    showSignImage();
    restartStrip(msg, yellow);
}

void PelmoraNotification::showAlertReverseNotification(std::string_view msg) {
    showWarning(msg);
    ++noOfRulesUnFollowed;
    device().vibrate();
}

void PelmoraNotification::showAlertHitNotification(std::string_view msg) {
    // A collision warning is not a broken rule.
    showWarning(msg);
    device().vibrate();
}

void PelmoraNotification::showGoodJob() {
    setShown(goodJob, true, "goodJob badge");
    // Without a badge there is nothing to hide, so no timer is started.
    if (goodJob) startCoroutine(wait2());
}

void PelmoraNotification::showAccomplishedNotification(std::string_view msg, TrafficSigns sign) {
    showGoodJob();
    showSignImage();
    checkSign(sign);
    restartStrip(msg, green);
    ++noOfRulesFollowed;
}

void PelmoraNotification::showAccomplishedNotification(std::string_view msg) {
    showGoodJob();
    showSignImage();
    if (trafficSignImg) {
        // Index 13 needs at least 14 entries; with fewer, the strip still appears beside the
        // previous picture.
        if (signsSprites.size() > 13)
            trafficSignImg->sprite = signsSprites[13];
        else
            Log::warning("PelmoraNotification: signsSprites has no entry 13");
    }
    restartStrip(msg, green);
}

void PelmoraNotification::showPanelty(std::int32_t penalty) {
    // Hide, stop, show, in that order. Stopping the earlier wait() keeps an old timer from cutting
    // the new display short: with penalties at 0 s and 1.5 s, the panel goes at 3.5 s and not at 2
    // s.
    setShown(penaltyPanel, false, "penaltyPanel");
    // Stops a pending badge hide as well: the badge stays until a later followed rule.
    stopAllCoroutines();
    setShown(penaltyPanel, true, "penaltyPanel");
    if (penaltyText)
        penaltyText->text = "-" + std::to_string(penalty);
    else
        Log::warning("PelmoraNotification: no penaltyText in this scene");
    if (penaltyPanel) startCoroutine(wait());
}

void PelmoraNotification::checkSign(TrafficSigns sign) {
    const int index = static_cast<int>(sign);
    if (index < 0 || index >= kSignPictures) return; // Revers keeps the previous picture
    if (!trafficSignImg) return;
    // The list is filled per scene and may be shorter than the enum range: with 10 entries, sign
    // 12 logs a warning and the picture stays as it was.
    if (index >= int(signsSprites.size())) {
        Log::warning("PelmoraNotification: signsSprites has no entry " + std::to_string(index));
        return;
    }
    trafficSignImg->sprite = signsSprites[index];
}

void PelmoraNotification::checkTest() {
    const float stored = prefs().getFloat(keys::SelectedLevel);
    // Must come before the conversion below: casting NaN, infinity or a float beyond int's range
    // to int is undefined behaviour.
    if (!std::isfinite(stored) || std::fabs(stored) > 1e6f) return; // no level that far
    // The level is stored as a float and cut toward zero: 10.7 counts as level 10 and shows the
    // panel, 9.9 counts as 9 and does not.
    const int level = static_cast<int>(std::trunc(stored));
    // Only ever shows the panel; on other levels it is left in whatever state it has.
    if (level == 5 || level == 10 || level == 15 || level == 20 || level == 25)
        setShown(testLevelDialouge, true, "testLevelDialouge");
}

Routine PelmoraNotification::wait() {
    // The routine is suspended here while the game runs on. If showPanelty() stops it during this
    // time, the hide below is not reached, and the newly started wait() does it instead.
    co_await waitSeconds(kPenaltySeconds);
    if (penaltyPanel) penaltyPanel->setActive(false);
}

Routine PelmoraNotification::wait2() {
    co_await waitSeconds(kGoodJobSeconds);
    if (goodJob) goodJob->setActive(false);
}

} // namespace kb
