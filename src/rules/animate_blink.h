#pragma once
// A two-state blink (the engine-start prompt's ring): while active it shows `onObject` and
// hides `closeObject`, swaps them after 0.45 s of game time and keeps swapping every
// 0.45 s; deactivation cancels both pending swaps, so the next showing starts lit.

#include "core/core.h"

namespace kb {

class AnimateBlink : public Behaviour {
    KB_BEHAVIOUR(AnimateBlink)
public:
    GameObject* onObject = nullptr;
    GameObject* closeObject = nullptr;

    void onEnable() override;
    void onDisable() override;
    void blinkOn();  // onObject shown, closeObject hidden; "blinkOff" follows
    void blinkOff(); // the other way round; "blinkOn" follows

    static constexpr float kSwapSeconds = 0.45f;
};

} // namespace kb
