#pragma once
// The short scene that celebrates a bought car. It sits on the cut-scene rig: child 0 of
// the rig is the cut-scene set (its camera, lights and props), and child 2 of that set is
// hidden when the cut-scene starts. The screen fade (FadeInFadeOutManger) hides the set
// again when it restores the garage.

#include "core/core.h"

namespace kb {

class Animator;

class BuyCutsceneManager : public Behaviour {
    KB_BEHAVIOUR(BuyCutsceneManager)
public:
    static constexpr const char* kBuyState = "Buy Cutscene Car";

    static inline Handle<BuyCutsceneManager> instance;

    Animator* anim = nullptr; // the animator on the rig's own object

    void awake() override;

    // Hides child 2 of the set, shows the set (child 0), plays "Buy Cutscene Car".
    void playCutScne();
};

} // namespace kb
