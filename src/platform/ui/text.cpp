/*
 * Registers four of Text's fields by name; color is not among them.
 */
#include "ui/text.h"

namespace kb {

KB_REGISTER(Text, KB_FIELD(text), KB_FIELD(fontSize), KB_FIELD(raycastTarget), KB_FIELD(alignment))

} // namespace kb
