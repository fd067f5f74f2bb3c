/*
 * Supplies the lesson map's counter key, reveal time and hub panel; LevelMap does the rest through
 * these overrides.
 */
#include "flow/lesson_mode.h"

#include "menus/ui_manager.h"
#include "state/keys.h"
#include "ui/button.h"

namespace kb {

KB_REGISTER(LessonMode, KB_BASE(LevelMap), KB_OP(checkLessonModeLevel), KB_FIELD(driveButton),
            KB_INSTANCE(instance))

void LessonMode::awake() {
    // An already filled handle is kept, so a second map waking up does not replace the first.
    if (!instance) instance = this;
}

const LevelMap::MapRules& LessonMode::rules() const {
    static const MapRules r{.counterKey = keys::LevelMode0Cleared,
                            .activatesBlueLooks = true,
                            .revealLockSeconds = 0.4f};
    return r;
}

GameObject* LessonMode::panel() const {
    return UIManager::instance ? UIManager::instance->lessonPanel : nullptr;
}

void LessonMode::checkLessonModeLevel() {
    checkUnlockLevel();
}

} // namespace kb
