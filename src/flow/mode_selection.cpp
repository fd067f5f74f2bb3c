/*
 * Drives the garage's mode panel from stored preferences: enabling it redraws the progress bars
 * and the open or lock looks, and a press either opens the mode's next panel or brings up its
 * unlock offer. A press stores its number under the Mode key even when the mode is locked, and the
 * video unlock later reads that key to learn which mode was meant. The unlock therefore runs in
 * the order selectMode, watchVideoToUnlockMode, afterWatchVideoModeComplete. Open states are not
 * cached; isOpen reads the preferences on each call.
 */
#include "flow/mode_selection.h"

#include "ads/remote_values.h"

#include "menus/audio_manager.h"
#include "menus/ui_manager.h"
#include "prefs/prefs.h"
#include "render/camera.h"
#include "state/keys.h"
#include "text/number_format.h"
#include "ui/image.h"
#include "ui/text.h"

namespace kb {

KB_REGISTER(ModeSelection, KB_OP(selectMode), KB_OP(back), KB_OP(watchVideoToUnlockMode),
            KB_OP(afterWatchVideoModeComplete), KB_OP(hideLock), KB_OP(hideLockInt),
            KB_FIELD(popUpDialouge), KB_FIELD(popUpText), KB_INSTANCE(instance))

namespace {

// Takes a fraction, not a percentage: 0.4 fills the bar to 0.4 and writes "40%". Bar and label are
// independent, so a panel may have just one of them.
void showProgress(Image* bar, Text* percent, float fraction) {
    if (bar) bar->fillAmount = fraction;
    if (percent) percent->text = formatNumber(fraction * 100, "F0") + "%";
}

UIManager* hub(std::string_view call) {
    if (!UIManager::instance)
        Log::error("ModeSelection: no UIManager in this scene; " + std::string(call) +
                   " shows no panel");
    return UIManager::instance.get();
}

void logSelectedMode(int number) {
    if (RemoteValues* r = RemoteValues::Instance.get()) {
        r->LogSelectedMode(number);
        return;
    }
    Log::info("ModeSelection: no RemoteValues; LogSelectedMode(" + std::to_string(number) +
              ") skipped");
}

} // namespace

// The first object to wake keeps the handle; a later one does not replace it while it is still
// set.
void ModeSelection::awake() {
    if (!instance) instance = this;
}

// The counter must pass 4, so 4 cleared levels keep a mode shut and 5 open it, while an unlock key
// of exactly 1 opens it at any count. Modes 2 and 3 share the parking counter but have separate
// keys. Numbers outside 0 to 3 are never open.
bool ModeSelection::isOpen(int mode) {
    const PrefStore& p = prefs();
    switch (mode) {
    case 0:
        return true;
    case 1:
        return p.getFloat(keys::LevelMode0Cleared) > 4 || p.getFloat(keys::ModeUnlock1) == 1;
    case 2:
        return p.getFloat(keys::LevelMode1Cleared) > 4 || p.getFloat(keys::ModeUnlock2) == 1;
    case 3:
        return p.getFloat(keys::LevelMode1Cleared) > 4 || p.getFloat(keys::ModeUnlock3) == 1;
    default:
        return false;
    }
}

GameObject* ModeSelection::modeButton(int mode) const {
    if (mode < 0 || mode >= int(modeButtons.size())) return nullptr;
    return modeButtons[std::size_t(mode)];
}

// A negative child means the last one, which finds the offer however many children precede it. An
// unknown mode, an empty slot or a button without children gives null; an index of 0 or more is
// passed on as it is.
GameObject* ModeSelection::buttonChild(int mode, int child) const {
    GameObject* button = modeButton(mode);
    if (!button || button->childCount() == 0) return nullptr;
    return button->child(child < 0 ? button->childCount() - 1 : child);
}

void ModeSelection::showOpenLook(int mode) {
    showLook(mode, true);
}

void ModeSelection::showLook(int mode, bool open) {
    show(buttonChild(mode, 0), open);
    show(buttonChild(mode, 1), !open);
}

void ModeSelection::showOffer(int mode) {
    show(buttonChild(mode, -1), true);
}

void ModeSelection::onEnable() {
    hideLock();
    const PrefStore& p = prefs();
    // Each counter is divided by the count that fills its bar: 12 cleared lessons give 12 / 30 =
    // 0.4, but 5 in licence mode give 5 / 20 = 0.25.
    showProgress(lessonModeCompletionBar, lessonModePercent,
                 p.getFloat(keys::LevelMode0Cleared) / 30);
    showProgress(parkingModeCompletionBar, parkingModePercent,
                 p.getFloat(keys::LevelMode1Cleared) / 30);
    showProgress(selfCreativeCompletionBar, selfModePercent,
                 p.getFloat(keys::SelfCreativeMission) / 30);
    showProgress(licenseModeCompletionBar, licenseModePercent,
                 p.getFloat(keys::LevelMode3Cleared) / 20);
    // Lessons keep the look they were built with; a locked mode shows its lock, never
    // its open badge.
    for (int mode = 1; mode <= 3; ++mode)
        showLook(mode, isOpen(mode));
}

void ModeSelection::selectMode(int modeNum) {
    // Closing the offers first means that a locked press leaves just its own offer showing.
    hideLock();
    prefs().setFloat(keys::Mode, float(modeNum));
    // The lookup is skipped for numbers outside 0 to 3, so these log no missing UIManager; they
    // are still stored and still play the click.
    UIManager* ui = (modeNum >= 0 && modeNum <= 3) ? hub("selectMode") : nullptr;
    const bool open = isOpen(modeNum);
    switch (modeNum) {
    case 0:
        // The logged number is one above the mode number, here and in the cases below.
        logSelectedMode(1);
        if (ui) {
            show(ui->modeSelectionPanel, false);
            show(ui->lessonPanel, true);
            show(ui->parkingLevelsPanel, false);
        }
        break;
    case 1:
        if (!open) {
            showOffer(1);
            break;
        }
        logSelectedMode(2);
        if (ui) {
            show(ui->modeSelectionPanel, false);
            show(ui->lessonPanel, false);
            show(ui->parkingLevelsPanel, true);
        }
        break;
    case 2:
        if (!open) {
            showOffer(2);
            break;
        }
        logSelectedMode(3);
        // The loading panel routes mode 2 to the self-creative scene.
        if (ui) show(ui->loadingPanel, true);
        break;
    case 3:
        if (!open) {
            showOffer(3);
            break;
        }
        logSelectedMode(4);
        if (ui) {
            show(ui->modeSelectionPanel, false);
            show(ui->licensePanel, true);
        }
        break;
    default:
        break;
    }
    AudioManager::playClick();
}

void ModeSelection::back() {
    UIManager* ui = hub("back");
    if (!ui) return;
    if (ui->garageCam) ui->garageCam->farClip = 100;
    show(ui->selectVehiclePanel, true);
    show(ui->modeSelectionPanel, false);
}

void ModeSelection::watchVideoToUnlockMode() {
    // Marked as pending before the video is requested, so the mark is already stored while it
    // plays; afterWatchVideoModeComplete clears it.
    prefs().setFloat(keys::UnlockMode, 1);
    if (RemoteValues* r = RemoteValues::Instance.get()) {
        r->ShowRewardedVideo();
        return;
    }
    Log::info("ModeSelection: no RemoteValues; ShowRewardedVideo skipped, no video can be shown");
}

void ModeSelection::afterWatchVideoModeComplete() {
    show(popUpDialouge, true);
    // This is the mode of the last selectMode press, so the key must not change between the offer
    // and the end of the video.
    const float mode = prefs().getFloat(keys::Mode);
    if (mode == 1) {
        if (popUpText) popUpText->text = "CONGRATULATION YOU HAVE UNLOCKED PARKING MODE";
        showOpenLook(1);
    } else if (mode == 3) {
        if (popUpText) popUpText->text = "CONGRATULATION YOU HAVE UNLOCKED LICENSE MODE";
        showOpenLook(3);
    }
    prefs().setFloat(keys::UnlockMode, 0);
    prefs().setFloat(keys::modeUnlock(mode), 1);
}

void ModeSelection::hideLock() {
    for (int mode = 1; mode <= 3; ++mode)
        show(buttonChild(mode, -1), false);
}

void ModeSelection::hideLockInt(int) {
    show(buttonChild(1, -1), false);
}

} // namespace kb
