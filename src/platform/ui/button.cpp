#include "ui/button.h"

namespace kb {

// Selectable's table holds nothing but this field, so the button lists it itself.
KB_REGISTER(Button, KB_FIELD(interactable))

} // namespace kb
