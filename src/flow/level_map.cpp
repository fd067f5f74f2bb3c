/*
 * Drives a level map from one stored number, the cleared counter. Opening the map copies the
 * counter into SelectedLevel and picks a path: the first level's look, the unlock pass, or just a
 * scroll. The scroll is a coroutine that tweens demoImage's fill, which fixedUpdate copies to the
 * scroll bar; it ends in the reveal of the current level, once per map. A tap stores another
 * SelectedLevel and swaps looks, and Drive reads that value back, logs it and opens the loading
 * panel. Closing the map puts the looks back on the current level.
 */
#include "flow/level_map.h"

#include "ads/remote_values.h"

#include "flow/mission.h"
#include "flow/scale_ui.h"
#include "menus/audio_manager.h"
#include "menus/ui_manager.h"
#include "prefs/prefs.h"
#include "render/camera.h"
#include "state/keys.h"
#include "ui/image.h"
#include "ui/scrollbar.h"
#include "ui/ui_tweens.h"

#include <algorithm>

namespace kb {

KB_REGISTER(LevelMap, KB_OP(checkAnimate), KB_OP(onlyForFirstLevel), KB_OP(checkUnlockLevel),
            KB_OP(LerpToLevel), KB_OP(selectLevel), KB_OP(Drive), KB_OP(back), KB_FIELD(firstTime),
            KB_FIELD(lerp), KB_FIELD(horizontalScroll), KB_FIELD(demoImage))

namespace {

// The level maps animate their looks for these many seconds.
constexpr float kScrollSeconds = 0.4f;
// Slightly longer than the tween, so the fill has arrived when the routine resumes.
constexpr float kScrollWaitSeconds = 0.41f;
// selectLevel of the lesson and parking maps walks levels 0 to 29.
constexpr int kWalkedLevels = 30;
constexpr int kWrapLevel = 30;

// A missing look gives -1, which equals neither 1 nor 0, so the visibility tests below skip it.
float scaleX(const GameObject* look) {
    return look ? look->transform.localScale().x : -1;
}

// A look without its ScaleUI is set at once: it still ends where the map wants it.
void scaleTo(GameObject* look, bool one, float seconds) {
    if (!look) return;
    if (auto* s = look->getComponent<ScaleUI>()) {
        one ? s->ToScaleOne(seconds) : s->ToScaleZero(seconds);
        return;
    }
    const float v = one ? 1.f : 0.f;
    look->transform.setLocalScale({v, v, v});
}
void toOne(GameObject* look, float seconds) {
    scaleTo(look, true, seconds);
}
void toZero(GameObject* look, float seconds) {
    scaleTo(look, false, seconds);
}

} // namespace

int LevelMap::clearedCount() const {
    return static_cast<int>(prefs().getFloat(rules().counterKey));
}

// Gives null for an index outside the list as well as for an empty entry, so callers need a single
// test.
Mission* LevelMap::level(int index) const {
    if (index < 0 || index >= int(levels.size())) return nullptr;
    return levels[std::size_t(index)];
}

int LevelMap::wrapLevel() const {
    return rules().wrapAtEntryCount ? int(levels.size()) : kWrapLevel;
}

// With a wrap level of 30, counter 29 targets level 29 and counter 30 targets level 0. The match
// is exact: 31 stays 31.
int LevelMap::targetLevel() const {
    const int n = clearedCount();
    return n == wrapLevel() ? 0 : n;
}

// The smaller of 30 and the list size: 12 entries walk 12, 40 entries walk 30, unless the rules
// ask for the whole list.
int LevelMap::selectableCount() const {
    const int entries = int(levels.size());
    return rules().walkEveryEntry ? entries : std::min(kWalkedLevels, entries);
}

void LevelMap::setGarageFarClip(float metres) const {
    if (UIManager::instance && UIManager::instance->garageCam)
        UIManager::instance->garageCam->farClip = metres;
}

void LevelMap::onEnable() {
    prefs().setFloat(keys::SelectedLevel, float(clearedCount())); // the current level preselected
    setGarageFarClip(1); // the garage behind the map is not drawn
    checkAnimate();
}

void LevelMap::checkAnimate() {
    const int n = clearedCount();
    if (n == 0) {
        onlyForFirstLevel();
    } else if (n == rules().scrollAtOnceAt) {
        // The scheduled pass ends in its own LerpToLevel, which stops the scroll started here and
        // begins it again.
        invoke("checkUnlockLevel", 0);
        LerpToLevel();
    } else if (firstTime) {
        LerpToLevel(); // the reveal ran on an earlier opening
    } else {
        invoke("checkUnlockLevel", 0);
    }
    setGarageFarClip(1);
}

// With nothing cleared there is no unlock pass and no scroll, so the first level is revealed
// directly. firstTime stays as it was, which leaves the routine's reveal available for a later
// level.
void LevelMap::onlyForFirstLevel() {
    Mission* first = level(0);
    if (!first) {
        Log::warning(std::string(className()) + ": the map has no levels; nothing to show");
        return;
    }
    if (first->fill) Tween::fill(*first->fill, 1, 0.5f);
    toZero(first->lockedLevelButton, 0.25f);
    toZero(first->blueLevelButton, 0.3f);
    toOne(first->yellowLevelButton, 0.3f);
}

void LevelMap::checkUnlockLevel() {
    const int n = clearedCount();
    prefs().setFloat(keys::SelectedLevel, float(n));
    // The counter may exceed the list, so the walk is capped at its size. Counter 3 marks levels
    // 0, 1 and 2; level 3 is left to the reveal.
    const int cleared = std::min(n, int(levels.size()));
    for (int i = 0; i < cleared; ++i) {
        Mission* m = level(i);
        if (!m) continue;
        if (m->fill) m->fill->fillAmount = 1;
        if (rules().activatesBlueLooks) show(m->blueLevelButton, true);
        toZero(m->lockedLevelButton, 0.25f);
        toOne(m->blueLevelButton, 0.3f);
    }
    LerpToLevel();
}

void LevelMap::LerpToLevel() {
    // Ends a scroll still in progress, so two routines never tween demoImage and the looks against
    // each other.
    stopAllCoroutines();
    const int target = targetLevel();
    Mission* m = level(target);
    if (!m) {
        Log::warning(std::string(className()) + ": cleared counter " +
                     std::to_string(clearedCount()) + " names no level of the map; no scroll");
        return;
    }
    // A pass scheduled for the next frame may find the map closed already.
    if (!gameObject().activeInHierarchy()) return;
    startCoroutine(scrollRoutine(m->lerpAmount, target));
}

// Runs in three steps: the scroll, the target's stripe filling, then the reveal. With two waits of
// 0.41 s the reveal begins about 0.82 s after the start.
Routine LevelMap::scrollRoutine(float lerpAmount, int target) {
    lerp = true;
    if (demoImage) Tween::fill(*demoImage, lerpAmount, kScrollSeconds);
    co_await waitSeconds(kScrollWaitSeconds);
    // The fill reached its end after the last physics step's copy: land on it exactly.
    fixedUpdate();
    // Cleared after the copy above, because fixedUpdate does nothing once this is false.
    lerp = false;
    Mission* m = level(target);
    if (m && m->fill) Tween::fill(*m->fill, 1, kScrollSeconds);
    co_await waitSeconds(kScrollWaitSeconds);
    // firstTime turns true once the reveal has run, and checkAnimate then only scrolls on later
    // openings. A target without a Mission leaves it false.
    if (!firstTime && m) {
        toZero(m->lockedLevelButton, rules().revealLockSeconds);
        toOne(m->yellowLevelButton, 0.25f);
        firstTime = true;
    }
}

void LevelMap::fixedUpdate() {
    if (lerp && horizontalScroll && demoImage) horizontalScroll->setValue(demoImage->fillAmount);
}

// A bad index is refused before any preference is written, so the earlier selection survives.
void LevelMap::selectLevel(int num) {
    Mission* chosen = level(num);
    if (!chosen) {
        Log::warning(std::string(className()) + ": selectLevel(" + std::to_string(num) +
                     ") names no level of the map; ignored");
        return;
    }
    prefs().setInt(keys::IsFromGarage, 1);
    prefs().setFloat(keys::SelectedLevel, float(num));
    const int walked = selectableCount();
    for (int i = 0; i < walked; ++i) {
        Mission* m = level(i);
        // The tapped level is skipped here and handled after the loop. The tests are exact, so a
        // look caught in mid-tween, at 0.6 say, is left alone.
        if (i == num || !m) continue;
        if (scaleX(m->yellowLevelButton) == 1) toZero(m->yellowLevelButton, 0.25f);
        if (scaleX(m->blueLevelButton) == 0) toOne(m->blueLevelButton, 0.25f);
    }
    // Tapping the level that is already yellow changes no look.
    if (scaleX(chosen->yellowLevelButton) == 0) {
        toOne(chosen->yellowLevelButton, 0.25f);
        toZero(chosen->blueLevelButton, 0.25f);
    }
    AudioManager::playClick();
}

void LevelMap::Drive() {
    UIManager* hub = UIManager::instance.get();
    int selected = static_cast<int>(prefs().getFloat(keys::SelectedLevel));
    if (!level(selected)) {
        // Every level cleared and none tapped: the selection is the counter, past the last
        // level. The map shows its wrap target as current, so that is what is played.
        const int target = level(targetLevel()) ? targetLevel() : 0;
        if (!level(target)) {
            Log::error(std::string(className()) + ": the map has no levels; Drive ignored");
            return;
        }
        Log::info(std::string(className()) + ": selected level " + std::to_string(selected) +
                  " does not exist; level " + std::to_string(target) + " is played");
        selected = target;
        // Stored again because the loading panel reads SelectedLevel itself to choose its text and
        // scene.
        prefs().setFloat(keys::SelectedLevel, float(selected));
    }
    // Chosen on the map: the garage's loading panel shows the lesson description.
    prefs().setInt(keys::IsFromGarage, 1);
    // Both numbers are logged counting from one: mode 0 with level index 4 is logged as 1 and 5.
    const int modeNumber = int(prefs().getFloat(keys::Mode) + 1);
    if (RemoteValues* r = RemoteValues::Instance.get())
        r->LogModeNSelectedLevel(modeNumber, selected + 1);
    else
        Log::info(std::string(className()) + ": no RemoteValues; LogModeNSelectedLevel(" +
                  std::to_string(modeNumber) + ", " + std::to_string(selected + 1) + ") skipped");
    if (!hub || !hub->loadingPanel) {
        Log::error(std::string(className()) +
                   ": no loading panel in the garage hub; Drive ignored");
        return;
    }
    hub->loadingPanel->setActive(true);
}

// Unlike backToVehicleSelection, this leaves the garage camera's far clip at 1.
void LevelMap::back() {
    show(panel(), false);
    if (UIManager::instance) show(UIManager::instance->modeSelectionPanel, true);
    AudioManager::playClick();
}

void LevelMap::backToVehicleSelection() {
    AudioManager::playClick();
    // The car panel shows the garage again: the map had shortened the camera to 1.
    setGarageFarClip(100);
    if (UIManager::instance) show(UIManager::instance->selectVehiclePanel, true);
    show(panel(), false);
}

void LevelMap::onDisable() {
    // The map reopens with the selection back on the current level.
    const int n = clearedCount();
    // At the wrap level k is 0, so the loop touches no level and level 0 becomes the yellow one.
    const int k = n == wrapLevel() ? 0 : n;
    const int cleared = std::min(k, int(levels.size()));
    for (int i = 0; i < cleared; ++i) {
        Mission* m = level(i);
        if (!m) continue;
        toZero(m->lockedLevelButton, 0.25f);
        if (scaleX(m->yellowLevelButton) == 1) toZero(m->yellowLevelButton, 0);
        if (scaleX(m->blueLevelButton) == 0) toOne(m->blueLevelButton, 0);
    }
    if (Mission* current = level(k); current && scaleX(current->yellowLevelButton) == 0) {
        toOne(current->yellowLevelButton, 0);
        toZero(current->blueLevelButton, 0);
    }
}

} // namespace kb
