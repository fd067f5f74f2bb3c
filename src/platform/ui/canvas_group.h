#pragma once
// Fades and locks a whole subtree at once: a panel's fade-in tweens its group's alpha,
// a dialogue behind a modal turns interactable off. The effects combine down the parent
// chain: alphas multiply, interactable and blocksRaycasts hold only if every enabled
// group on the object and its parents allows them. A disabled group has no effect.

#include "core/object.h"

namespace kb {

class CanvasGroup : public Behaviour {
    KB_BEHAVIOUR(CanvasGroup)
public:
    float alpha = 1;            // multiplies the alpha of every graphic below
    bool interactable = true;   // false: no Button, Slider, Scrollbar or InputField below reacts
    bool blocksRaycasts = true; // false: graphics below are transparent to taps

    // The combined state of the groups on `object` and all its parents.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect effectOn(const GameObject& object);
    // This group's contribution folded into an outer effect (disabled: unchanged).
    Effect applyTo(Effect outer) const;
};

} // namespace kb
