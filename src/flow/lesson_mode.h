#pragma once
// The lesson map: 30 lessons, cleared counter LevelMode0Cleared; cleared levels get their
// blue look activated as well as scaled.

#include "flow/level_map.h"

namespace kb {

class Button;

class LessonMode : public LevelMap {
    KB_BEHAVIOUR(LessonMode)
public:
    static inline Handle<LessonMode> instance;

    Button* driveButton = nullptr; // the Drive button

    void awake() override;
    // Re-runs the unlock pass (for scene events).
    void checkLessonModeLevel();

protected:
    const MapRules& rules() const override;
    GameObject* panel() const override;
};

} // namespace kb
