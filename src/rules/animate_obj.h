#pragma once
// A two-picture animation with a late close button (the controls tutorial's overlays):
// each time it becomes active it shows `CloseBtn`, when set, after 1.5 s of game time, and
// alternates the images of `obj1` and `obj2` (one enabled, the other disabled) every
// 0.3 s, `obj1` first. Deactivation cancels the alternation.

#include "core/core.h"

namespace kb {

class AnimateObj : public Behaviour {
    KB_BEHAVIOUR(AnimateObj)
public:
    GameObject* obj1 = nullptr;
    GameObject* obj2 = nullptr;
    GameObject* CloseBtn = nullptr;

    void onEnable() override;
    void onDisable() override;
    void showCloseBtn();
    void alternate(); // the picture that was off comes on

    static constexpr float kCloseBtnSeconds = 1.5f;
    static constexpr float kAlternateSeconds = 0.3f;

private:
    void showFirst(bool first);
    bool firstOn_ = true;
};

} // namespace kb
