// The timer that lights a checkpoint's chevrons (see checkpoint_chevrons.h).

#include "scenes/checkpoint_chevrons.h"

#include "play/checkpoint_animate.h"

namespace kb {

KB_REGISTER(CheckpointChevrons, KB_FIELD(stepSeconds))

void CheckpointChevrons::start() {
    // Scheduled on the checkpoint's own behaviour, so it goes with the checkpoint.
    if (auto* look = gameObject().getComponent<checkpointAnimate>()) {
        look->invokeRepeating("animate", stepSeconds, stepSeconds);
    } else {
        Log::warning("CheckpointChevrons: no checkpointAnimate on '" + gameObject().path() + "'");
    }
}

} // namespace kb
