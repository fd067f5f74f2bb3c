/*
 * Registers the box collider with Collider as its base; its geometry is in the header.
 */
#include "physics/box_collider.h"

namespace kb {

KB_REGISTER(BoxCollider, KB_BASE(Collider))

} // namespace kb
