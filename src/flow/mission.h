#pragma once
// One level button of a level map: the level's number, its progress stripe, its three looks
// (cleared, current or selected, locked: shown at scale 1, hidden at scale 0), the map's scroll
// position at which it is centred and where the level is played.

#include "core/core.h"
#include "flow/loading_panel.h"

namespace kb {

class Image;

class Mission : public Behaviour {
    KB_BEHAVIOUR(Mission)
public:
    // Where the level is played; the scene routing reads it.
    using Environment = LevelEnvironment;

    float id = 0;                            // the level number shown on the button
    Image* fill = nullptr;                   // progress stripe; fill amount 1 = reached
    float lerpAmount = 0;                    // map scroll position (0 to 1) centring this level
    GameObject* blueLevelButton = nullptr;   // cleared level; tappable
    GameObject* yellowLevelButton = nullptr; // current or selected level; tappable
    GameObject* lockedLevelButton = nullptr; // locked level; takes taps so nothing below gets them
    Environment currentEnv = Environment::DAY;
};

} // namespace kb
