/*
 * Each call lights the arrow at i and moves on; with 3 arrows, the fourth call darkens all and
 * resets i.
 */
#include "play/checkpoint_animate.h"

namespace kb {

KB_REGISTER(checkpointAnimate, KB_OP(animate), KB_FIELD(i), KB_FIELD(yellow), KB_FIELD(green))

void checkpointAnimate::animate() {
    if (i >= 0 && i < int(arrows.size())) {
        if (arrows[i]) arrows[i]->setActive(true);
        ++i;
        return;
    }
    i = 0;
    for (GameObject* a : arrows)
        if (a) a->setActive(false);
}

} // namespace kb
