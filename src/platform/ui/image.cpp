/*
 * Registers four of Image's fields by name; color is not among them.
 */
#include "ui/image.h"

namespace kb {

KB_REGISTER(Image, KB_FIELD(sprite), KB_FIELD(fillAmount), KB_FIELD(raycastTarget),
            KB_FIELD(fillMethod))

} // namespace kb
