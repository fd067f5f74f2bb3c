/*
 * Checks the canvas groups last, so that lookup is skipped when an earlier condition fails.
 */
#include "ui/selectable.h"

#include "ui/canvas_group.h"

namespace kb {

KB_REGISTER(Selectable, KB_FIELD(interactable))

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::effectOn(gameObject()).interactable;
}

} // namespace kb
