/*
 * Folds the enabled groups from an object up to its root into one effect.
 */
#include "ui/canvas_group.h"

namespace kb {

KB_REGISTER(CanvasGroup, KB_FIELD(alpha), KB_FIELD(interactable), KB_FIELD(blocksRaycasts))

CanvasGroup::Effect CanvasGroup::applyTo(Effect outer) const {
    if (!enabled()) return outer;
    return {outer.alpha * alpha, outer.interactable && interactable,
            outer.blocksRaycasts && blocksRaycasts};
}

CanvasGroup::Effect CanvasGroup::effectOn(const GameObject& object) {
    Effect e;
    // Walking from child to root is fine because the fold only multiplies and ands: alphas 0.5 and
    // 0.4 give 0.2 in either order.
    for (const GameObject* o = &object; o; o = o->parent())
        for (const auto& b : o->behaviours())
            if (const auto* g = dynamic_cast<const CanvasGroup*>(b.get())) e = g->applyTo(e);
    return e;
}

} // namespace kb
