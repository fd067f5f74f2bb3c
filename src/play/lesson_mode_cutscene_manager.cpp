/*
 * Runs the intro for one lesson level and leaves for the level by showing the loading panel. Awake
 * picks the level, fills the scene from the per-level lists and ties the path's end to startLevel;
 * start then either loads on at once or lets the ads know that play begins. During the cutscene
 * two routes lead to showLoading: the skip button, and the delayed call that startLevel schedules.
 * They share the skip button's interactable flag as the sign that loading has begun.
 */
#include "play/lesson_mode_cutscene_manager.h"

#include "ads/remote_values.h"
#include "path/path_mover.h"
#include "prefs/prefs.h"
#include "state/keys.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/text.h"

namespace kb {

// showSkipButton and startAfterTime are also named as strings in the invoke calls below, so a
// rename has to be made in both places.
KB_REGISTER(LessonModeCutsceneManager, KB_OP(showSignInfo), KB_OP(showSkipButton),
            KB_OP(startLevel), KB_OP(startAfterTime), KB_OP(skip), KB_FIELD(isTesting),
            KB_FIELD(levelNum), KB_FIELD(level), KB_FIELD(playerCar), KB_FIELD(pathMover),
            KB_FIELD(loadingPanel), KB_FIELD(skipButton), KB_FIELD(dummyLoadingText),
            KB_FIELD(currentRoadSign), KB_FIELD(descriptionText), KB_INSTANCE(instance))

namespace {

// Bounds-checked lookup: with 3 entries, index 2 gives the last one, while 3 or -1 gives null. The
// pointer refers into the list and holds only until the list is resized. In a list of pointers the
// entry itself may be null, which is why callers test both levels.
template <class T>
const T* entry(const std::vector<T>& list, int i) {
    return i >= 0 && i < int(list.size()) ? &list[std::size_t(i)] : nullptr;
}

} // namespace

bool LessonModeCutsceneManager::hasCutscene(int lessonLevel) const {
    // A path needs two points to have any length, so a single point counts as no cutscene, just
    // like an empty path or a level past the end.
    const std::vector<Vec3>* path = entry(pathManager, lessonLevel);
    return path && path->size() >= 2;
}

void LessonModeCutsceneManager::awake() {
    if (!instance) instance = this;
    level = isTesting ? levelNum : int(prefs().getFloat(keys::SelectedLevel));
    // Passing this check also proves that the level is inside pathManager, which the unchecked
    // index below relies on.
    if (!hasCutscene(level)) return; // start() loads on
    if (pathMover) {
        pathMover->setPath(pathManager[std::size_t(level)]);
        // The end of the path is the end of the cutscene.
        pathMover->onFinished = [this] { startLevel(); };
    }
    if (GameObject* const* scene = entry(cutScenes, level); scene && *scene)
        (*scene)->setActive(true);
    if (descriptionText) {
        if (const std::string* text = entry(descriptions, level))
            descriptionText->text = *text;
        else
            Log::warning("LessonModeCutsceneManager: no description for lesson level " +
                         std::to_string(level));
    }
    if (currentRoadSign) {
        if (const std::string* sign = entry(roadSigns, level)) {
            currentRoadSign->sprite = *sign;
            currentRoadSign->gameObject().setActive(true);
        } else {
            Log::warning("LessonModeCutsceneManager: no road sign for lesson level " +
                         std::to_string(level));
        }
    }
    GameObject* const* spawn = entry(spawnPosition, level);
    if (playerCar && spawn && *spawn) {
        playerCar->transform.setPosition((*spawn)->transform.position());
        playerCar->transform.setRotation((*spawn)->transform.rotation());
    }
}

void LessonModeCutsceneManager::start() {
    if (!hasCutscene(level)) {
        Log::info("LessonModeCutsceneManager: lesson level " + std::to_string(level) +
                  " has no cutscene; loading it at once");
        if (playerCar) playerCar->setActive(false);
        showLoading();
        return;
    }
    // The cutscene is where the lesson's play begins for the ads.
    if (RemoteValues* remote = RemoteValues::Instance.get())
        remote->mainMenuAds();
    else
        Log::info("LessonModeCutsceneManager: no RemoteValues in this run; mainMenuAds skipped");
}

void LessonModeCutsceneManager::showSignInfo() {
    show(dummyLoadingText, false);
    show(descriptionText ? &descriptionText->gameObject() : nullptr, true);
    invoke("showSkipButton", 1.5f);
}

void LessonModeCutsceneManager::showSkipButton() {
    show(skipButton ? &skipButton->gameObject() : nullptr, true);
}

void LessonModeCutsceneManager::skip() {
    if (pathMover) pathMover->stop();
    // This cancels a pending startAfterTime. If the path ends and the player skips 1 s later, the
    // panel shows now, and the delayed call 0.5 s after that finds the button off and returns.
    if (skipButton) skipButton->interactable = false;
    showLoading();
}

void LessonModeCutsceneManager::startLevel() {
    // The skip button still works during this delay, so the decision to load is left to
    // startAfterTime.
    invoke("startAfterTime", 1.5f);
}

void LessonModeCutsceneManager::startAfterTime() {
    // A skip came first: the level is loading already.
    if (skipButton && !skipButton->interactable) return;
    if (skipButton) skipButton->interactable = false;
    showLoading();
}

void LessonModeCutsceneManager::showLoading() {
    if (!loadingPanel) {
        Log::error("LessonModeCutsceneManager: no loading panel in this scene; the lesson does "
                   "not load");
        return;
    }
    loadingPanel->setActive(true);
}

} // namespace kb
