/*
 * Starts the bought-car scene on request: playCutScne prepares the set under this object and then
 * plays the animation, giving up early if the set is absent.
 */
#include "garage/buy_cutscene_manager.h"

#include "render/animator.h"

namespace kb {

KB_REGISTER(BuyCutsceneManager, KB_OP(playCutScne), KB_FIELD(anim), KB_INSTANCE(instance))

void BuyCutsceneManager::awake() {
    if (!instance) instance = this;
    if (!anim) anim = gameObject().getComponent<Animator>();
}

void BuyCutsceneManager::playCutScne() {
    GameObject* set = gameObject().child(0);
    if (!set) {
        Log::error("BuyCutsceneManager: " + gameObject().path() +
                   " has no cut-scene set (child 0); cut-scene skipped");
        return;
    }
    show(set->child(2), false);
    set->setActive(true);
    // The animator is optional: without one the set is still shown, only unanimated.
    if (anim)
        anim->play(kBuyState);
    else
        Log::warning("BuyCutsceneManager: no animator on " + gameObject().path());
}

} // namespace kb
