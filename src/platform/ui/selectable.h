#pragma once
// The base of every widget the player operates (Button, Slider, Scrollbar, InputField):
// the interactable flag, and the tint its own graphics take for the states the player
// sees. A selectable reacts only while it is interactable: its own flag, the behaviour
// enabled and active, and every canvas group above it interactable.

#include "core/math.h"
#include "core/object.h"

namespace kb {

class Selectable : public Behaviour {
    KB_BEHAVIOUR(Selectable)
public:
    bool interactable = true;

    // Multiplied into the colour of the Image and Text on this widget's own object.
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};     // while a pointer holds it down
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f}; // while not interactable

    // The own flag, enabled and active in the hierarchy, and the canvas groups above.
    bool isInteractable() const;
};

} // namespace kb
