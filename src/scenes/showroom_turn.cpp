// The showroom's line-up turned about the turntable's axis (see showroom_turn.h).

#include "scenes/showroom_turn.h"

namespace kb {

KB_REGISTER(ShowroomTurn, KB_OP(turnTo))

void ShowroomTurn::turnTo(float degrees) {
    transform().setRotation(Quat::yaw(degrees));
}

} // namespace kb
