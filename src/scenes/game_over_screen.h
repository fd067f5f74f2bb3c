#pragma once
// The plain result screen: puts the time scale back to 1 (a failed level leaves it at
// the slow motion of the crash), shows the outcome keys that the level's end wrote, and
// restarts the level that was played.

#include "core/core.h"

namespace kb {

class Text;

class GameOverScreen : public Behaviour {
    KB_BEHAVIOUR(GameOverScreen)
public:
    Text* headline = nullptr;       // "LEVEL COMPLETE" or "LEVEL FAILED"
    Text* gameStatusText = nullptr; // "GameStatus: 0"
    Text* rulesFollowedText = nullptr;
    Text* rulesNotFollowedText = nullptr;
    Text* carHitText = nullptr;

    void awake() override;
    // Reads the outcome keys into the texts.
    void start() override;

    // Reloads the last gameplay scene at the stored level; refused (logged) when that
    // level has no data, and the screen stays.
    void restart();
};

} // namespace kb
