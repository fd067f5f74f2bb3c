/*
 * Reacts only to objects tagged "Car"; while isEnter is set, further entries are ignored even if
 * the collider is enabled again.
 */
#include "play/checkpoint_checker.h"

#include "physics/box_collider.h"

namespace kb {

KB_REGISTER(CheckpointChecker, KB_FIELD(isEnter), KB_FIELD(obj))

void CheckpointChecker::onTriggerEnter(Collider& other) {
    if (isEnter || !other.gameObject().compareTag("Car")) return;
    if (auto* box = gameObject().getComponent<BoxCollider>()) box->setEnabled(false);
    if (obj) obj->setActive(false);
    isEnter = true;
}

} // namespace kb
